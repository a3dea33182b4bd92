// The Windows backends of the services the station stands on, on Windows itself (Wine):
// child processes in their job, the polite stop through the stop event, the durable
// append, the per-port lock between processes, BCrypt's SHA-256, and SetupAPI's ids.
#include "platform/child_process.h"
#include "platform/durable_append.h"
#include "platform/port_lock.h"
#include "platform/port_map.h"
#include "platform/sha256.h"
#include "platform/temp_dir.h"
#include "platform/win/command_line.h"
#include "platform/win/usb_instance_id.h"
#include "platform/win/wide_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <windows.h>

#include <shellapi.h>

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The helper child sits beside this test executable: its path is this program's directory, cut at
// the last backslash, plus the helper's file name.
std::string testChild() {
    std::string self = ownExecutablePath();
    return self.substr(0, self.find_last_of('\\')) + "\\platform_test_child.exe";
}

// The child's output, line ends as written by this build's C runtime undone, until it
// holds text, its output ends, or 20 s pass.
std::string outputUntil(ChildProcess& child, const std::string& text) {
    std::string output;
    const auto deadline = Clock::now() + 20s;
    // Each pass appends what the child has written so far to output, and waitForChildren with 100
    // ms paces the passes, so the loop neither spins nor outlasts the 20 s deadline by much.
    while (output.find(text) == std::string::npos && Clock::now() < deadline) {
        const OutputState state = child.readOutput(output);
        // Carriage returns are erased on every pass, so a CRLF split across two reads still leaves
        // no stray \r.
        std::erase(output, '\r');
        if (state == OutputState::ended)
            break;
        waitForChildren({&child}, 100ms);
    }
    return output;
}

std::string allOutput(ChildProcess& child) {
    // The target is a single NUL byte, which none of the texts these tests expect contain, so the
    // wait lasts until the output ends or 20 s pass.
    return outputUntil(child, std::string(1, '\0'));
}

TEST(CommandLineTest, ChildRuntimeSplitsItBackIntoTheSameArguments) {
    // The cases are spaces, an empty argument, embedded quotes, trailing backslashes that need
    // doubling before a closing quote, a backslash before a quote, a tab, and UTF-8 text that must
    // survive the trip through wide characters.
    const std::vector<std::string> arguments = {"C:\\Program Files\\kestrovan.com",
                                                "plain",
                                                "two words",
                                                "",
                                                "say \"hi\"",
                                                "ends\\",
                                                "dir\\\\",
                                                "back\\\"quote",
                                                "tab\there",
                                                "\xc3\xa9t\xc3\xa9"};
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLineOf(arguments).c_str(), &count);
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(count, static_cast<int>(arguments.size()));
    // Index 0 is checked only through the count: CommandLineToArgvW reads the program name by its
    // own rule, without backslash or quote escapes, so exact round trips are compared from the
    // first argument on.
    for (int i = 1; i < count; ++i)
        EXPECT_EQ(utf8Of(split[i]), arguments[static_cast<std::size_t>(i)]) << i;
    // CommandLineToArgvW returns the pointers and strings as one block, which is freed with
    // LocalFree.
    LocalFree(split);
}

TEST(ChildProcessWinTest, ArgumentsReachTheChildAndItsExitCodeComesBack) {
    ChildProcess child;
    std::string error;
    // In echo mode the child is expected to print each argument but the last on its own line and
    // to exit with the last one as its code, here 5.
    ASSERT_TRUE(child.start({testChild(), "echo", "two words", "a\"b", "5"}, error)) << error;
    EXPECT_EQ(allOutput(child), "two words\na\"b\n");
    const auto end = child.reapWithin(20s);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->bySignal);
    EXPECT_EQ(end->code, 5);
}

TEST(ChildProcessWinTest, MissingProgramIsRefused) {
    ChildProcess child;
    std::string error;
    EXPECT_FALSE(child.start({"C:\\nonexistent\\kestrovan.com"}, error));
    EXPECT_FALSE(error.empty());
}

TEST(ChildProcessWinTest, PoliteStopReachesTheChildThroughItsStopEvent) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({testChild(), "until-stopped"}, error)) << error;
    // The stop is sent only after ready, so the child's stop handling is in place when the event
    // arrives.
    ASSERT_NE(outputUntil(child, "ready").find("ready"), std::string::npos);
    const auto end = child.endWithin(20s);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->bySignal);
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(allOutput(child), "stopped\n");
}

TEST(ChildProcessWinTest, IgnoredStopEndsByForceAfterTheGrace) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({testChild(), "ignore-stop"}, error)) << error;
    ASSERT_NE(outputUntil(child, "ready").find("ready"), std::string::npos);
    // With the stop ignored, only the forced end after the 300 ms grace can finish the child, and
    // that end reports bySignal.
    const auto end = child.endWithin(300ms);
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->bySignal);
}

TEST(ChildProcessWinTest, GrandchildEndsWhenItsParentIsKilled) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({testChild(), "with-grandchild"}, error)) << error;
    // The child's first line is the grandchild's process id in decimal.
    const std::string line = outputUntil(child, "\n");
    ASSERT_FALSE(line.empty());
    // A SYNCHRONIZE handle taken now can still be waited on after the grandchild ends, so its end
    // is observed rather than missed.
    const HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(line)));
    ASSERT_NE(grandchild, nullptr);
    // The parent alone, as a crash would end it: its job handle closes with it.
    const HANDLE parent = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child.id()));
    ASSERT_NE(parent, nullptr);
    // TerminateProcess skips the child's own cleanup, so the grandchild can end only through the
    // job closing with its parent; the 5 s wait below checks that.
    TerminateProcess(parent, 1);
    CloseHandle(parent);
    EXPECT_EQ(WaitForSingleObject(grandchild, 5000), WAIT_OBJECT_0)
        << "the grandchild outlived its parent";
    CloseHandle(grandchild);
}

TEST(PortLockWinTest, AnotherProcessIsRefusedThePortAndGetsOthers) {
    PortLock mine(21);
    ASSERT_EQ(mine.state(), PortLockState::held) << mine.reason();
    // Even in the process that holds it, a second lock on port 21 is refused, so the lock is
    // exclusive per port rather than per process.
    EXPECT_EQ(PortLock(21).state(), PortLockState::heldByAnother);
    // Each child tries one port and prints its outcome: 21, held here, must be refused, while 22
    // must be granted.
    for (const auto& [port, expected] : {std::pair{"21", "refused"}, std::pair{"22", "held"}}) {
        ChildProcess other;
        std::string error;
        ASSERT_TRUE(other.start({testChild(), "lock-port", port}, error)) << error;
        EXPECT_EQ(outputUntil(other, "\n"), std::string(expected) + "\n") << port;
    }
    mine.release();
    // After release the port is granted again, so the refused attempts left no hold behind.
    EXPECT_EQ(PortLock(21).state(), PortLockState::held);
}

TEST(DurableAppendWinTest, HeaderOnceThenWholeRecords) {
    const auto dir = makePrivateTempDir("kestrovan-test");
    ASSERT_TRUE(dir.has_value());
    const std::string path = *dir + "\\log.csv";
    // An empty record on a new file writes only the header; the later appends find the header
    // present and add just their records.
    EXPECT_TRUE(appendDurably(path, "h\n", "").ok);
    EXPECT_TRUE(appendDurably(path, "h\n", "one\n").ok);
    EXPECT_TRUE(appendDurably(path, "h\n", "two\n").ok);
    std::ifstream in{std::filesystem::u8path(path), std::ios::binary};
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "h\none\ntwo\n");
    // The stream is closed before the directory is removed, since Windows refuses to delete a file
    // that is still open.
    in.close();
    // The parent directory does not exist, so the file cannot be created; the append must fail and
    // say why.
    const AppendResult refused = appendDurably(*dir + "\\missing\\log.csv", "h\n", "r\n");
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.reason.empty());
    std::filesystem::remove_all(std::filesystem::u8path(*dir));
}

TEST(Sha256WinTest, KnownDigests) {
    const std::string abc = "abc";
    // These are the known digests of abc and of empty input; a null pointer with size 0 covers the
    // empty case.
    EXPECT_EQ(sha256Hex(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex(nullptr, 0),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(PortPresenceWinTest, UndefinedComNameIsAbsent) {
    // COM250 is expected to be undefined in the prefix, and 0 names no COM port, so both read as
    // absent.
    EXPECT_FALSE(comPortIsPresent(250));
    EXPECT_FALSE(comPortIsPresent(0));
}

TEST(UsbInstanceIdTest, SerialAndDeviceNode) {
    struct Case {
        const char* id;
        bool device;
        const char* serial;
    };
    // An ampersand in the instance part marks a generated instance, which yields no serial; ids
    // with an MI_ interface suffix, and ids from other buses, are not device nodes; the USB prefix
    // matches regardless of case.
    const Case cases[] = {
        {"USB\\VID_0403&PID_6001\\A10KZP3X", true, "A10KZP3X"},
        {"USB\\VID_2341&PID_0043\\5&2A3B4C&0&2", true, ""},
        {"USB\\VID_2341&PID_0043&MI_00\\6&1D2E&0&0000", false, ""},
        {"FTDIBUS\\VID_0403+PID_6001+A10KZP3XA\\0000", false, ""},
        {"ACPI\\PNP0501\\1", false, ""},
        {"usb\\vid_0403&pid_6015\\DK0AB12C", true, "DK0AB12C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUsbDeviceId(c.id), c.device) << c.id;
        EXPECT_EQ(serialOfUsbDeviceId(c.id), c.serial) << c.id;
    }
}

} // namespace
} // namespace kv::platform
