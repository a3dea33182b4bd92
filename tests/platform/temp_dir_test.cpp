// Private scratch folders for runs with simulated devices.
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace kv::platform {
namespace {

// Each call makes a new folder, so two calls with the same prefix give different paths.
TEST(PrivateTempDirTest, OnlyThisUserMayEnter) {
    const auto dir = makePrivateTempDir("kestrovan-test");
    ASSERT_TRUE(dir.has_value());
    struct stat info {};
    ASSERT_EQ(stat(dir->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 0777 drops the file type bits, leaving only the permission bits to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_NE(makePrivateTempDir("kestrovan-test"), dir);
    std::filesystem::remove(*dir);
}

} // namespace
} // namespace kv::platform
