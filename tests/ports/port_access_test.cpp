/*
 * Checks how port availability is found. lockHolder reads lock-table lines (index, kind, mode,
 * access, pid, major:minor:inode, range) and returns the pid holding a lock on the file given by
 * device numbers and inode. portAccess runs in a forked child that has become the user nobody, so
 * a root test run still meets the device's permission bits; the child sends its answer back as
 * text over a pipe. The last test keeps a pseudo-terminal port open in this process and expects
 * --list-ports to name this process as its holder.
 */
#include "platform/comm.h"
#include "platform/port_access.h"
#include "platform/posix/lock_table.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_port.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

using platform::PortAccess;

// One lock table and the holder expected for the file 00:1a:7: a pid, 0 for a lock that names no
// process, or nullopt when no line holds that file.
struct LockCase {
    const char* name;
    const char* locks;
    std::optional<long> holder;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

// The file looked for: filesystem 00:1a (hexadecimal in the table), inode 7.
class LockTableTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockTableTest, FindsTheHolderOfTheFilesLock) {
    std::istringstream locks(GetParam().locks);
    // 26 is the minor number in decimal and the table writes it as 1a, so the line for 00:26:7
    // must not match; nor may the line for fd:01:7, which has the right inode on another device.
    EXPECT_EQ(platform::lockHolder(locks, 0, 26, 7), GetParam().holder);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LockTableTest,
    ::testing::Values(LockCase{"flock", "1: FLOCK  ADVISORY  WRITE 4321 00:1a:7 0 EOF\n", 4321},
                      LockCase{"posix", "1: POSIX  ADVISORY  READ 99 00:1a:7 0 EOF\n", 99},
                      LockCase{"ofdNamesNoProcess", "1: OFDLCK ADVISORY  WRITE -1 00:1a:7 0 EOF\n",
                               0},
                      LockCase{"otherFiles",
                               "1: FLOCK  ADVISORY  WRITE 5 00:1a:8 0 EOF\n2: FLOCK  ADVISORY  "
                               "WRITE 6 00:26:7 0 EOF\n",
                               std::nullopt},
                      LockCase{"waiterIsNoHolder",
                               "1: FLOCK  ADVISORY  WRITE 5 00:05:3 0 EOF\n1: -> FLOCK  ADVISORY  "
                               "WRITE 77 00:1a:7 0 EOF\n",
                               std::nullopt},
                      LockCase{"afterOthers",
                               "1: POSIX  ADVISORY  WRITE 5 fd:01:7 0 EOF\n2: FLOCK  ADVISORY  "
                               "WRITE 12 00:1a:7 0 EOF\n",
                               12},
                      LockCase{"empty", "", std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs portAccess in a child process that has become the user "nobody", so the check
// meets the same permission bits a normal user meets even when the tests run as root.
PortAccess portAccessAsNobody(const std::string& path) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        throw std::runtime_error("no user nobody");
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    // In the child: the supplementary groups and the gid are dropped while still root, since once
    // setuid has run the process can no longer change them; exit code 3 marks that failure.
    if (child == 0) {
        close(pipeFds[0]);
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
            setuid(nobody->pw_uid) != 0)
            _exit(3);
        // The answer travels as "state pid group" text; _exit skips the exit handlers and stdio
        // buffers the child inherited from the test process.
        const PortAccess access = platform::portAccess(path);
        const std::string reply = std::to_string(static_cast<int>(access.state)) + " " +
                                  std::to_string(access.holderPid) + " " + access.groupToJoin;
        const bool written =
            write(pipeFds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
        _exit(written ? 0 : 4);
    }
    // The parent must close its own write end, or read would never see end of file once the child
    // exits and the loop would block.
    close(pipeFds[1]);
    std::string reply;
    char buffer[256];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child could not check as nobody");
    std::istringstream fields(reply);
    int state = 0;
    PortAccess access;
    fields >> state >> access.holderPid;
    access.state = static_cast<PortAccess::State>(state);
    // The group is the rest of the line after the pid; when the child sent none, getline meets
    // only the end of the stream and groupToJoin stays empty.
    std::getline(fields >> std::ws, access.groupToJoin);
    return access;
}

struct PermissionCase {
    const char* name;
    mode_t mode;
    PortAccess::State state;
    bool joinDialout;
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class DevicePermissionTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(DevicePermissionTest, NamesTheGroupOnlyWhenJoiningItHelps) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const group* dialout = getgrnam("dialout");
    if (!dialout)
        GTEST_SKIP() << "no group dialout";
    test::PtyPort pty(7);
    // With owner root and group dialout, and nobody in no group at all, only the group and other
    // bits decide: joining is named only for 0660, where the group may read and write, while 0620
    // denies the group reading, so joining would not help.
    ASSERT_EQ(chown(pty.devicePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(pty.devicePath().c_str(), GetParam().mode), 0);

    const PortAccess access = portAccessAsNobody(pty.devicePath());
    EXPECT_EQ(access.state, GetParam().state);
    EXPECT_EQ(access.groupToJoin, GetParam().joinDialout ? "dialout" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DevicePermissionTest,
    ::testing::Values(
        PermissionCase{"groupMayReadWrite", 0660, PortAccess::State::noPermission, true},
        PermissionCase{"groupMayOnlyWrite", 0620, PortAccess::State::noPermission, false},
        PermissionCase{"ownerOnly", 0600, PortAccess::State::noPermission, false},
        PermissionCase{"everyone", 0666, PortAccess::State::usable, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ListPortsCommand, NamesTheProcessThatHoldsAPort) {
    test::PtyPort held(7);
    // The port stays open until the child has finished, so the child sees it held by this test
    // process's pid.
    const platform::CommHandle handle = platform::commOpen(7);
    ASSERT_NE(handle, platform::invalidCommHandle);

    test::ChildProcess program(test::kestrovanProgram(), {"--list-ports"},
                               {{"KESTROVAN_PORTS_DIR", held.portMapDir()}, {"DISPLAY", ""}});
    const int code = program.wait();
    platform::commClose(handle);

    EXPECT_EQ(code, 0);
    // The leading newline lets the expected line, which starts with one, match the first output
    // line too, and only whole lines.
    const std::string lines = "\n" + program.standardOutput();
    const std::string expected = "\nCOM7\tSerial device " + held.devicePath() +
                                 " (COM7)\tbusy: held by process " + std::to_string(getpid()) +
                                 "\n";
    EXPECT_NE(lines.find(expected), std::string::npos) << lines;
}

} // namespace
} // namespace kv
