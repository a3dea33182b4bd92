/*
 * Runs a program as a forked child whose standard output and standard error go to two pipes. The
 * parent keeps the read ends non-blocking and accumulates them into strings. running() reaps the
 * child with WNOHANG and drains both pipes. wait() repeats that with short polls until the exit or
 * the deadline. The destructor kills and reaps a child that is still running.
 */
#include "tests/support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kv::test {
namespace {

// Reads until the pipe is empty. A return of 0 (end of file) closes fd and sets it to -1, so later
// calls do nothing. A return of -1 (nothing yet on the non-blocking pipe) leaves fd open for the
// next call.
void drainInto(int& fd, std::string& text) {
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            ::close(fd);
            fd = -1;
        }
        return;
    }
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
    int out[2];
    int err[2];
    // Every pipe end closes at exec, but dup2 gives the new stdout and stderr descriptors no
    // close-on-exec flag, so only those two survive into the program.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // The environment is changed in the child after fork, so the test process keeps its own.
        // An empty value unsets the variable instead of setting it to "".
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed, so a bad program path shows up as exit code 127.
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    fcntl(outFd_, F_SETFL, O_NONBLOCK);
    fcntl(errFd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    // A child that has not ended is killed and reaped before the descriptors close, so no zombie
    // is left behind.
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(5));
    }
    if (outFd_ >= 0)
        ::close(outFd_);
    if (errFd_ >= 0)
        ::close(errFd_);
}

void ChildProcess::collect() {
    drainInto(outFd_, out_);
    drainInto(errFd_, err_);
}

bool ChildProcess::running() {
    if (ended_)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        ended_ = true;
        // A death by signal is reported as 128 plus the signal, so SIGKILL (9) gives 137.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    collect();
    return !ended_;
}

int ChildProcess::wait(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Each pass drains the pipes, so a child with a lot of output never blocks on a full pipe. The
    // 10 ms poll wakes early when output arrives.
    while (running() && std::chrono::steady_clock::now() < end) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        poll(fds, 2, 10);
    }
    collect();
    // Returns -1 when the deadline passed and the child is still running.
    return ended_ ? exitCode_ : -1;
}

void ChildProcess::signal(int signalNumber) {
    if (!ended_)
        ::kill(pid_, signalNumber);
}

std::string ChildProcess::standardOutput() {
    collect();
    return out_;
}

std::string ChildProcess::standardError() {
    collect();
    return err_;
}

} // namespace kv::test
