// kestrovan-devsim as a user runs it: a process that links a COM name, serves until
// SIGTERM, removes its link and leaves the dump behind.
#include "tests/sim/wire_client.h"
#include "tests/support/built_programs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The spawned program receives this environment, including the KESTROVAN_PORTS_DIR that the
// fixture sets.
extern char** environ;

namespace kv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// pid stays -1 when the pipe or the spawn failed. out is the read end of a pipe that carries both
// the child's standard output and its standard error.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// The program path goes in front as argv[0] and is also the path spawned. argv points into args,
// which lives until the spawn has returned.
Child spawnDevsim(std::vector<std::string> args) {
    args.insert(args.begin(), kv::test::devsimProgram());
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // The child drops its copy of the read end.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // After this the child is the only writer, so a read returns end-of-file once the child exits.
    close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Output up to the first line end (or all of it when the process ends first).
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[1024];
    // Reads until end-of-file or an error, so it returns only after every writer of the pipe is
    // gone.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A process ended by a signal gives -1, so an expected 0 after SIGTERM means the program
    // caught the signal and exited on its own.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DevsimTool : public ::testing::Test {
  protected:
    kv::test::TempDir dir_;
    // Declared after dir_, so the directory exists before the variable points the port map at it.
    kv::test::ScopedEnv portsEnv_{"KESTROVAN_PORTS_DIR", dir_.path()};
};

TEST_F(DevsimTool, ServesUntilTerminatedThenRemovesItsLinkAndDumps) {
    const std::string dump = dir_.path() + "/device.hex";
    // No --com is given, so the program takes the first free number, 200 in the empty map
    // directory, and prints that name on its first line.
    Child child = spawnDevsim({"--bios", "5", "--key", "0x20", "--dump", dump});
    ASSERT_GT(child.pid, 0);
    const std::string line = readLine(child.out);
    ASSERT_EQ(line.rfind("COM200 /dev/", 0), 0u) << line;
    const std::string link = dir_.path() + "/COM200";
    struct stat info {};
    // lstat looks at the link itself, not at what it points to.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    {
        test::WireClient client(200);
        ASSERT_TRUE(client.isOpen());
        // A poll, an accepted write at 0x100, then a write at 0x140 that the device refuses; the
        // dump later shows only the first write's bytes.
        EXPECT_EQ(client.exchange({0xC2}, 6), (Bytes{0x56, 0x05, 0x42, 0x02, 0x03, 0x4B}));
        EXPECT_EQ(client.exchange({0x00, 0x01, 0x00, 0x04, 0x32, 0x14, 0x76, 0x58, 0xE7}, 1),
                  Bytes{'K'});
        EXPECT_EQ(client.exchange({0x00, 0x01, 0x40, 0x04, 0x72, 0x54, 0x36, 0x19, 0xA7}, 1),
                  Bytes{'N'});
    }
    kill(child.pid, SIGTERM);
    EXPECT_EQ(exitCodeOf(child.pid), 0);
    close(child.out);
    // After SIGTERM the COM200 link must be gone.
    EXPECT_NE(lstat(link.c_str(), &info), 0) << "link left behind";
    std::ifstream file(dump);
    std::stringstream text;
    text << file.rdbuf();
    // An Intel HEX data record of 16 bytes at 0x0100, followed by the end-of-file record.
    EXPECT_EQ(text.str(), ":1001000012345678FFFFFFFFFFFFFFFFFFFFFFFFE7\n"
                          ":00000001FF\n");
}

// The session and controlling terminal (device number) of a process, from /proc.
struct SessionOf {
    long session = 0;
    long terminal = 0;
};

SessionOf sessionOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // After the command name in parentheses: state, ppid, pgrp, session, tty_nr.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state;
    long parent = 0, group = 0;
    SessionOf result;
    // Parsing after the last ')' skips a command name that holds spaces or parentheses. If the
    // file could not be read, the extraction fails and both fields stay 0.
    fields >> state >> parent >> group >> result.session >> result.terminal;
    return result;
}

TEST_F(DevsimTool, OwnTerminalLeadsASessionWhoseTerminalIsThePort) {
    Child child = spawnDevsim({"--own-terminal", "--com", "201"});
    ASSERT_GT(child.pid, 0);
    const std::string line = readLine(child.out);
    ASSERT_EQ(line.rfind("COM201 /dev/", 0), 0u) << line;
    struct stat device {};
    // substr(7) drops "COM201 " and leaves the printed /dev path.
    ASSERT_EQ(stat(line.substr(7).c_str(), &device), 0);
    const SessionOf session = sessionOf(child.pid);
    // The program leads its own session, and that session's controlling terminal is the printed
    // device.
    EXPECT_EQ(session.session, child.pid);
    EXPECT_EQ(session.terminal, static_cast<long>(device.st_rdev));
    kill(child.pid, SIGTERM);
    EXPECT_EQ(exitCodeOf(child.pid), 0);
    close(child.out);
}

TEST_F(DevsimTool, BadOptionExitsWithTwoAndSaysWhy) {
    Child child = spawnDevsim({"--device", "banana"});
    ASSERT_GT(child.pid, 0);
    const std::string output = readAll(child.out);
    close(child.out);
    // A bad option exits with 2, and the message in the captured output names the option.
    EXPECT_EQ(exitCodeOf(child.pid), 2);
    EXPECT_NE(output.find("--device"), std::string::npos) << output;
}

TEST_F(DevsimTool, HelpListsTheOptions) {
    Child child = spawnDevsim({"--help"});
    ASSERT_GT(child.pid, 0);
    const std::string output = readAll(child.out);
    close(child.out);
    EXPECT_EQ(exitCodeOf(child.pid), 0);
    // --help exits with 0 and prints a usage that names --line-timing.
    EXPECT_NE(output.find("--line-timing"), std::string::npos);
}

} // namespace
} // namespace kv::sim
