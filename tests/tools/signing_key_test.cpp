#include <gtest/gtest.h>

#include "platform/signature_check.h"
#include "tools/package_signing.h"

#include <span>
#include <string_view>

namespace kv::pack {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A generated key must sign as a key read from a file does: its signature holds under its
// own public point and under no other, and each run makes a key of its own, or two
// benchmark or fuzzing runs would share a signer.
TEST(GeneratedSigningKey, SignsForItsOwnPointAlone) {
    const auto key = SigningKey::generate();
    const auto other = SigningKey::generate();
    ASSERT_TRUE(key && other);
    EXPECT_EQ(key->publicPoint()[0], 0x04) << "an uncompressed point";
    EXPECT_NE(key->publicPoint(), other->publicPoint());
    EXPECT_NE(keyIdOf(key->publicPoint()), keyIdOf(other->publicPoint()));

    const auto message = bytesOf("Kestrovan firmware package");
    const auto signature = key->sign(message);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(platform::p256SignatureHolds(key->publicPoint(), message, *signature));
    EXPECT_FALSE(platform::p256SignatureHolds(other->publicPoint(), message, *signature));
    EXPECT_FALSE(platform::p256SignatureHolds(key->publicPoint(),
                                              bytesOf("Kestrovan firmware packagf"), *signature));
}

} // namespace
} // namespace kv::pack
