// Whether a COM name names a device present now, told without opening it.
#include "platform/port_map.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace kv::platform {
namespace {

// The port map is pointed at a scratch folder, where each COMn name is a link; only COM201, whose
// link leads to /dev/null, a character device, counts as present, while a link to a regular file,
// a dangling link, a name with neither link nor default rule, and number 0 all do not.
TEST(PortPresenceTest, OnlyACharacterDeviceIsPresent) {
    test::TempDir map;
    const test::ScopedEnv ports("KESTROVAN_PORTS_DIR", map.path());
    // The unnamed stream is made and closed at once, leaving an empty regular file for COM202 to
    // point at.
    std::ofstream(map.path() + "/file");
    ASSERT_EQ(symlink("/dev/null", (map.path() + "/COM201").c_str()), 0);
    ASSERT_EQ(symlink((map.path() + "/file").c_str(), (map.path() + "/COM202").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/ttyUSB9", (map.path() + "/COM203").c_str()), 0);
    EXPECT_TRUE(comPortIsPresent(201));
    EXPECT_FALSE(comPortIsPresent(202)) << "a regular file is no serial device";
    EXPECT_FALSE(comPortIsPresent(203)) << "a dangling link";
    EXPECT_FALSE(comPortIsPresent(250)) << "no link and no default rule";
    EXPECT_FALSE(comPortIsPresent(0));
}

} // namespace
} // namespace kv::platform
