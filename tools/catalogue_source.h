#pragma once
// The C++ source of the build's embedded images (the definitions behind
// payload/embedded_images.h and the key byte behind payload/key_rule.h).
#include <cstdint>
#include <string>

#include "tools/payload_pack.h"

namespace kv::pack {

// A byte as a C++ literal: "0x0A".
std::string hexByteLiteral(std::uint8_t value);

// sourceName is only quoted in the file's header comment.
std::string catalogueSource(const PackedPayload& payload, std::uint8_t key,
                            const std::string& sourceName);

} // namespace kv::pack
