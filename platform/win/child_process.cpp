/*
 * Starts Windows child processes whose standard output is collected through an anonymous pipe,
 * each child in a kill-on-close job of its own and reachable through a stop event opened for its
 * process id. A detached thread per child reads the pipe into a shared CollectedOutput and sets
 * one event for the whole process. readOutput takes what has been collected, and waitForChildren
 * sleeps on that event. reapWithin closes the process, job and stop handles once the child has
 * ended, so running() turns false and start may be called again.
 */
#include "platform/child_process.h"

#include "platform/win/command_line.h"
#include "platform/win/stop_event.h"
#include "platform/win/system_error.h"
#include "platform/win/wide_text.h"

#include <mutex>
#include <thread>
#include <windows.h>

namespace kv::platform {

using namespace std::chrono_literals;

namespace {

// The exit code a forced end gives, reported as a POSIX SIGKILL would be.
constexpr UINT forcedExitCode = 9;

// Set by the reader threads whenever a child wrote or its output ended.
HANDLE newsEvent() {
    // Auto-reset and shared by all children: a signal set while nobody waits stays set for the
    // next wait, so waitForChildren always scans the collected state before and after waiting
    // instead of trusting the event alone.
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

// A child's output as its reader thread collects it. Anonymous pipes cannot be waited
// on, so a thread per child blocks in ReadFile and hands over what arrives.
struct CollectedOutput {
    std::mutex mutex;
    std::string unread;
    bool ended = false;
};

// Owns readEnd and holds its own reference to output, so the collection outlives a ChildProcess
// destroyed first. ReadFile fails once the child's copy of the write end closes, which ends the
// loop.
void collect(HANDLE readEnd, std::shared_ptr<CollectedOutput> output) {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr)) {
        if (count == 0)
            continue;
        const std::lock_guard lock(output->mutex);
        output->unread.append(buffer, count);
        SetEvent(newsEvent());
    }
    CloseHandle(readEnd);
    // ended is set under the lock after the last append, so a reader that sees it has already been
    // handed every byte.
    const std::lock_guard lock(output->mutex);
    output->ended = true;
    SetEvent(newsEvent());
}

void closeHandle(HANDLE& handle) {
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}

// A job that ends its processes when its last handle closes: this process's, whatever
// way this process ends.
HANDLE killOnCloseJob() {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

} // namespace

// process is null whenever no child runs. outputEnded starts true, so readOutput before any start
// reports ended without touching the still-null output.
struct ChildProcess::State {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE stop = nullptr;
    DWORD id = 0;
    bool killed = false;
    bool outputEnded = true;
    std::shared_ptr<CollectedOutput> output;
};

ChildProcess::ChildProcess() : state_(std::make_unique<State>()) {}

ChildProcess::~ChildProcess() {
    // A running child is killed and given forcedEndLimit to exit before its handles close.
    if (running()) {
        kill();
        reapWithin(forcedEndLimit);
    }
    // Closing the job ends whatever is still in it.
    closeHandle(state_->process);
    closeHandle(state_->job);
    closeHandle(state_->stop);
}

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error) {
    if (running() || arguments.empty()) {
        error = systemMessageOf(running() ? ERROR_BUSY : ERROR_INVALID_PARAMETER);
        return false;
    }
    // Both pipe ends and the NUL handle are created inheritable. The read end then loses
    // inheritance, so the child holds only the write end.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        error = systemMessageOf(GetLastError());
        return false;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // The child's input and error go to the NUL device, and only its standard output is collected.
    HANDLE null =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null;
    startup.hStdOutput = writeEnd;
    startup.hStdError = null;
    std::wstring commandLine = commandLineOf(arguments);
    PROCESS_INFORMATION created{};
    // Suspended until it is in its job; without this console, so Ctrl-C on it reaches
    // this process alone.
    const BOOL started =
        CreateProcessW(wideOf(arguments[0]).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &created);
    // Saved before closeHandle, which can change the last error.
    const DWORD startError = GetLastError();
    // This process's copy of the write end must close: while it stays open, the reader thread
    // would never see the pipe end after the child exits.
    closeHandle(writeEnd);
    closeHandle(null);
    if (!started) {
        CloseHandle(readEnd);
        error = systemMessageOf(startError);
        return false;
    }
    HANDLE job = killOnCloseJob();
    HANDLE stop = openStopEvent(created.dwProcessId);
    // On any failure the suspended child, which has not yet run a single instruction, is
    // terminated, and every handle taken so far is closed.
    if (!job || !stop || !AssignProcessToJobObject(job, created.hProcess)) {
        error = systemMessageOf(GetLastError());
        TerminateProcess(created.hProcess, forcedExitCode);
        CloseHandle(created.hThread);
        CloseHandle(created.hProcess);
        CloseHandle(readEnd);
        closeHandle(job);
        closeHandle(stop);
        return false;
    }
    // The child runs only now that it is inside the job.
    ResumeThread(created.hThread);
    CloseHandle(created.hThread);
    state_->process = created.hProcess;
    state_->job = job;
    state_->stop = stop;
    state_->id = created.dwProcessId;
    state_->killed = false;
    state_->outputEnded = false;
    state_->output = std::make_shared<CollectedOutput>();
    std::thread(collect, readEnd, state_->output).detach();
    return true;
}

bool ChildProcess::running() const {
    return state_->process != nullptr;
}

long ChildProcess::id() const {
    return running() ? static_cast<long>(state_->id) : 0;
}

// Once ended has been seen, the shared state is never read again. Each call appends everything
// collected so far to output.
OutputState ChildProcess::readOutput(std::string& output) {
    if (state_->outputEnded)
        return OutputState::ended;
    const std::lock_guard lock(state_->output->mutex);
    output += state_->output->unread;
    state_->output->unread.clear();
    state_->outputEnded = state_->output->ended;
    return state_->outputEnded ? OutputState::ended : OutputState::open;
}

void ChildProcess::requestStop() {
    if (running())
        SetEvent(state_->stop);
}

void ChildProcess::kill() {
    if (!running())
        return;
    state_->killed = true;
    TerminateJobObject(state_->job, forcedExitCode);
}

std::optional<ChildEnd> ChildProcess::tryReap() {
    return reapWithin(0ms);
}

// A zero limit only polls. A killed child reports forcedExitCode (9) with the killed flag,
// whatever exit code the system recorded.
std::optional<ChildEnd> ChildProcess::reapWithin(std::chrono::milliseconds limit) {
    if (!running() ||
        WaitForSingleObject(state_->process, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(state_->process, &code);
    closeHandle(state_->process);
    closeHandle(state_->job);
    closeHandle(state_->stop);
    if (state_->killed)
        return ChildEnd{true, static_cast<int>(forcedExitCode)};
    return ChildEnd{false, static_cast<int>(code)};
}

std::vector<ChildProcess*> waitForChildren(const std::vector<ChildProcess*>& children,
                                           std::chrono::milliseconds timeout) {
    // Picks children whose end has not been read yet and that have unread output or an ended pipe.
    // The result can be empty after a timeout, or after a signal whose news another call already
    // took.
    const auto withNews = [&children] {
        std::vector<ChildProcess*> found;
        for (ChildProcess* child : children) {
            const auto& state = *child->state_;
            if (state.outputEnded)
                continue;
            const std::lock_guard lock(state.output->mutex);
            if (!state.output->unread.empty() || state.output->ended)
                found.push_back(child);
        }
        return found;
    };
    if (auto found = withNews(); !found.empty())
        return found;
    WaitForSingleObject(newsEvent(), static_cast<DWORD>(timeout.count()));
    return withNews();
}

std::string ownExecutablePath() {
    // Starts with MAX_PATH characters and doubles the buffer while the result fills it, because a
    // truncated path comes back with a length equal to the buffer size.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return utf8Of(path);
        }
        path.resize(2 * path.size());
    }
}

// For example, own "C:\kv\station.exe" and baseName "flasher" give "C:\kv\flasher.exe". The result
// is empty when ownExecutablePath failed or its path has no separator.
std::string programBesideOwn(std::string_view baseName) {
    const std::string own = ownExecutablePath();
    // Never a bare name, which would be looked up in the current folder.
    const std::size_t folderEnd = own.find_last_of("\\/");
    if (folderEnd == std::string::npos)
        return {};
    return own.substr(0, folderEnd + 1) + std::string(baseName) + ".exe";
}

// True for any existing path that is not a folder, whatever its contents.
bool isStartableProgram(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wideOf(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace kv::platform
