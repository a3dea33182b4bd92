#pragma once
// The signed "made at" of a package as people and records read it: an older release
// looks older wherever the package is named.
#include <cstdint>
#include <string>

namespace kv::package {

// "2026-12-17T00:00:00Z", for events and records.
std::string madeAtIso(std::int64_t seconds);
// "2026-12-17 00:00:00 UTC", for people.
std::string madeAtText(std::int64_t seconds);
// "2026-12-17", for a caption.
std::string madeOnText(std::int64_t seconds);

} // namespace kv::package
