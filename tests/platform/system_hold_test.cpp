// The hold's bus: one that does not answer is waited for once, never again.
#include "platform/system_hold.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv::platform {
namespace {

// A system bus socket that takes connections and never answers: a stalled bus daemon.
TEST(SystemHoldTest, AStalledBusIsAskedOnceAndTheWritesGoOn) {
    test::TempDir folder;
    const std::string path = folder.path() + "/bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    test::ScopedEnv stalled("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path);

    for (int write = 0; write < 3; ++write) {
        EXPECT_EQ(holdSystem("Kestrovan is writing").status, HoldStatus::unavailable) << write;
        releaseSystem();
    }
    int connections = 0;
    while (true) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            break;
        ++connections;
        close(connection);
    }
    close(listener);
    EXPECT_EQ(connections, 1) << "one wait for the stalled bus, not one per write";
    EXPECT_FALSE(systemHeld());
}

} // namespace
} // namespace kv::platform
