/*
 * Runs the program's --list-ports mode as a child process and checks that its standard output is
 * exactly the port listing built in this process, one "port name, tab, friendly name" line per
 * entry. The child must succeed without any display and while another process holds an exclusive
 * lock on the lock file in its runtime directory, and it must write nothing to standard error.
 */
#include "serial/port_list.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_port.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {
namespace {

TEST(ListPortsCommand, PrintsWhatTheDialogListsWithoutDisplayOrLock) {
    test::PtyPort pty(7);
    test::TempDir runtime;
    // Another instance holds the single-instance lock; listing does not care.
    const int lock = ::open((runtime.path() + "/KESTROVAN.MUTEX").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    // LOCK_NB makes the test fail at once, rather than hang, if something already holds this lock.
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);

    test::ChildProcess program(test::kestrovanProgram(), {"--list-ports"},
                               {{"KESTROVAN_PORTS_DIR", pty.portMapDir()},
                                {"KESTROVAN_RUNTIME_DIR", runtime.path()},
                                {"DISPLAY", ""},
                                {"WAYLAND_DISPLAY", ""},
                                {"QT_QPA_PLATFORM", ""}});
    // The lock is closed only after the child has finished, so it stays held for the whole run.
    const int code = program.wait();
    ::close(lock);

    PortLists lists;
    fillPortLists(lists);
    std::string expected;
    for (std::size_t i = 0; i < lists.portNames.size(); ++i)
        expected += lists.portNames[i] + "\t" + lists.friendlyNames[i] + "\n";
    EXPECT_EQ(code, 0);
    // Without this check an empty output would match an empty expectation; the pseudo-terminal's
    // port must really be among the entries.
    EXPECT_NE(expected.find("COM7\t"), std::string::npos);
    EXPECT_EQ(program.standardOutput(), expected);
    EXPECT_EQ(program.standardError(), "");
}

} // namespace
} // namespace kv
