#include "platform/child_process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kv::platform {

using namespace std::chrono_literals;

struct ChildProcess::State {
    pid_t pid = -1;
    int outFd = -1;
};

namespace {

constexpr auto reapPollPeriod = 5ms;

// Moves fd to target in the child, leaving it open across exec.
void placeAt(int fd, int target) {
    if (fd == target)
        fcntl(fd, F_SETFD, 0);
    else
        dup2(fd, target);
}

// Runs in the child between vfork and exec, in the parent's memory while the parent
// waits: only async-signal-safe calls, and nothing the parent would see written.
[[noreturn]] void becomeChild(pid_t parent, int outFd, int nullFd, int reportFd,
                              char* const* argv) {
    // The parent may already have died before the request took effect.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(127);
    setpgid(0, 0);
    // Default handling, whatever this process set for itself. A polite stop asked while
    // the child is still starting is held, not fatal: it reaches the child's handler
    // once installed (platform/console.h). No other signal is blocked.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, &defaults, nullptr);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    // Above the standard three, so placing one cannot overwrite another.
    const int out = fcntl(outFd, F_DUPFD_CLOEXEC, 3);
    const int null = fcntl(nullFd, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || null < 0)
        _exit(127);
    placeAt(null, STDIN_FILENO);
    placeAt(out, STDOUT_FILENO);
    placeAt(null, STDERR_FILENO);
    execv(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(reportFd, &error, sizeof error);
    _exit(127);
}

// What the child reported before exec: its errno when exec failed, 0 when exec
// succeeded (the report pipe closed on exec).
int execFailure(int reportFd) {
    int error = 0;
    ssize_t count;
    while ((count = read(reportFd, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return count == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

ChildProcess::ChildProcess() : state_(std::make_unique<State>()) {}

ChildProcess::~ChildProcess() {
    closeFd(state_->outFd);
    if (running()) {
        kill();
        reapWithin(forcedEndLimit);
    }
}

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error) {
    if (running() || arguments.empty()) {
        error = std::strerror(running() ? EBUSY : EINVAL);
        return false;
    }
    closeFd(state_->outFd);
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2];
    int report[2];
    const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullFd < 0 || pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        if (nullFd >= 0)
            close(nullFd);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(nullFd);
        close(out[0]);
        close(out[1]);
        return false;
    }
    const pid_t parent = getpid();
    // vfork rather than fork: the child borrows this process's memory until its exec
    // instead of copying its page tables, and this process's pages stay writable without
    // a fault each afterwards; a station that starts a worker per device, from a program
    // with many libraries mapped, pays for that at every start. No signal handler of
    // this process may run in the borrowed memory: every signal waits until the child
    // has reset them all.
    sigset_t everything;
    sigset_t before;
    sigfillset(&everything);
    pthread_sigmask(SIG_SETMASK, &everything, &before);
    const pid_t pid = vfork();
    if (pid == 0)
        becomeChild(parent, out[1], nullFd, report[1], argv.data());
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(nullFd);
    close(out[1]);
    close(report[1]);
    const int execError = pid > 0 ? execFailure(report[0]) : forkError;
    close(report[0]);
    if (pid > 0 && execError != 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (execError != 0) {
        close(out[0]);
        error = std::strerror(execError);
        return false;
    }
    fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
    state_->pid = pid;
    state_->outFd = out[0];
    return true;
}

bool ChildProcess::running() const {
    return state_->pid > 0;
}

long ChildProcess::id() const {
    return running() ? state_->pid : 0;
}

OutputState ChildProcess::readOutput(std::string& output) {
    std::array<char, 4096> buffer{};
    while (state_->outFd >= 0) {
        const ssize_t count = read(state_->outFd, buffer.data(), buffer.size());
        if (count > 0) {
            output.append(buffer.data(), static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return OutputState::open;
        closeFd(state_->outFd);
    }
    return OutputState::ended;
}

void ChildProcess::requestStop() {
    if (running())
        ::kill(state_->pid, SIGINT);
}

void ChildProcess::kill() {
    if (running())
        ::kill(state_->pid, SIGKILL);
}

std::optional<ChildEnd> ChildProcess::tryReap() {
    if (!running())
        return std::nullopt;
    int status = 0;
    pid_t result;
    while ((result = waitpid(state_->pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (result == 0)
        return std::nullopt;
    state_->pid = -1;
    // ECHILD: SIGCHLD was ignored, so the system reaped the child itself.
    if (result < 0)
        return ChildEnd{false, -1};
    if (WIFSIGNALED(status))
        return ChildEnd{true, WTERMSIG(status)};
    return ChildEnd{false, WEXITSTATUS(status)};
}

std::optional<ChildEnd> ChildProcess::reapWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (auto end = tryReap(); end || !running())
            return end;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(reapPollPeriod);
    }
}

std::vector<ChildProcess*> waitForChildren(const std::vector<ChildProcess*>& children,
                                           std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    std::vector<ChildProcess*> watched;
    for (ChildProcess* child : children) {
        if (child->state_->outFd >= 0) {
            fds.push_back({child->state_->outFd, POLLIN, 0});
            watched.push_back(child);
        }
    }
    std::vector<ChildProcess*> withNews;
    if (poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0)
        return withNews;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents != 0)
            withNews.push_back(watched[i]);
    }
    return withNews;
}

std::string ownExecutablePath() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

std::string programBesideOwn(std::string_view baseName) {
    const std::string own = ownExecutablePath();
    // Never a bare name, which would be looked up in the current folder.
    const std::size_t folderEnd = own.rfind('/');
    if (folderEnd == std::string::npos)
        return {};
    return own.substr(0, folderEnd + 1) + std::string(baseName);
}

bool isStartableProgram(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace kv::platform
