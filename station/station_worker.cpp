#include "station/station_worker.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kv {

std::string WorkerEnd::describe() const {
    return bySignal ? "worker ended by signal " + std::to_string(code)
                    : "worker ended with status " + std::to_string(code);
}

std::string ownExecutablePath() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

StationWorker::~StationWorker() {
    if (outFd_ >= 0)
        close(outFd_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool StationWorker::start(const std::string& program, int comNumber, Kind kind,
                          std::string& error) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The station's terminal view owns the terminal: a worker's own diagnostics would
    // tear its rows apart.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Workers start with default signal handling and no blocked signals, whatever the
    // station set for itself.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Its own process group, so a Ctrl-C on the terminal reaches the station alone; the
    // station then stops each worker as the stop button does.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETPGROUP);

    const std::string port = "COM" + std::to_string(comNumber);
    std::vector<std::string> arguments = {program, "--headless", "--port", port, "--events"};
    if (kind == Kind::watch)
        arguments.push_back("--until-gone");
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int result =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeFds[1]);
    if (result != 0) {
        close(pipeFds[0]);
        error = std::strerror(result);
        return false;
    }
    fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    outFd_ = pipeFds[0];
    kind_ = kind;
    pending_.clear();
    overlong_ = false;
    lastOutput_ = Clock::now();
    return true;
}

std::vector<std::string> StationWorker::readLines() {
    std::vector<std::string> lines;
    if (outFd_ < 0)
        return lines;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t count = read(outFd_, buffer.data(), buffer.size());
        if (count > 0) {
            lastOutput_ = Clock::now();
            if (!overlong_)
                pending_.append(buffer.data(), static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            close(outFd_);
            outFd_ = -1;
        }
        break;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(pending_.substr(start, end - start));
    pending_.erase(0, start);
    if (pending_.size() > longestWorkerLine) {
        overlong_ = true;
        pending_.clear();
    }
    return lines;
}

void StationWorker::requestStop() const {
    if (pid_ > 0)
        ::kill(pid_, SIGINT);
}

void StationWorker::kill() const {
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

std::optional<WorkerEnd> StationWorker::tryReap() {
    if (pid_ <= 0)
        return std::nullopt;
    if (outFd_ >= 0 && !overlong_)
        return std::nullopt;
    int status = 0;
    pid_t reaped;
    do
        reaped = waitpid(pid_, &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return std::nullopt;
    pid_ = -1;
    if (outFd_ >= 0) {
        close(outFd_);
        outFd_ = -1;
    }
    if (reaped < 0)
        return WorkerEnd{false, -1};
    if (WIFSIGNALED(status))
        return WorkerEnd{true, WTERMSIG(status)};
    return WorkerEnd{false, WEXITSTATUS(status)};
}

void StationWorker::waitForAny(const std::vector<StationWorker*>& workers,
                               std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    for (const StationWorker* worker : workers) {
        if (worker->outFd_ >= 0 && !worker->overlong_)
            fds.push_back({worker->outFd_, POLLIN, 0});
    }
    poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
}

} // namespace kv
