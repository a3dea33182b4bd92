/*
 * Runs one worker child process and turns its standard output into complete lines. start resets
 * the per-run state, and readLines appends whatever the child has written to pending_ and cuts it
 * at each newline. tryReap asks the child for its end only once its output has ended or been given
 * up as overlong. waitForAny blocks on every worker still producing output at once, then maps the
 * children with news back to their workers. outputEnded_ and overlong_ tie these together: once
 * either is set, waitForAny stops waiting on that child and tryReap starts polling it; once
 * outputEnded_ is set, readLines returns nothing.
 */
#include "station/station_worker.h"

#include <algorithm>

namespace kv {

std::string WorkerEnd::describe() const {
    return bySignal ? "worker ended by signal " + std::to_string(code)
                    : "worker ended with status " + std::to_string(code);
}

bool StationWorker::start(const std::string& program, int comNumber, WorkerTask task,
                          const std::optional<std::string>& firmwareFile,
                          const std::optional<std::string>& signedSha256, std::string& error) {
    // When the child cannot be started, the previous task, buffer and flags are left as they were.
    if (!child_.start(workerArguments(program, comNumber, task, firmwareFile, signedSha256), error))
        return false;
    task_ = task;
    // Clearing the buffer and both flags lets one object be started again after an earlier run; a
    // leftover partial line would otherwise be glued to the new worker's first line.
    pending_.clear();
    outputEnded_ = false;
    overlong_ = false;
    lastOutput_ = Clock::now();
    return true;
}

std::vector<std::string> StationWorker::readLines() {
    std::vector<std::string> lines;
    if (outputEnded_)
        return lines;
    const std::size_t before = pending_.size();
    // Only growth of pending_ moves lastOutput_, so a worker that stays quiet keeps ageing even
    // while it is polled.
    outputEnded_ = child_.readOutput(pending_) == platform::OutputState::ended;
    if (pending_.size() > before)
        lastOutput_ = Clock::now();
    std::size_t start = 0;
    // Each newline found yields one line, and start ends just past the last one; for example,
    // "a\r\nb\nc" yields "a" and "b" and leaves "c" waiting for its newline.
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos;
         start = end + 1) {
        // A Windows worker's C runtime ends its lines with a carriage return too.
        const std::size_t length =
            end > start && pending_[end - 1] == '\r' ? end - start - 1 : end - start;
        lines.push_back(pending_.substr(start, length));
    }
    pending_.erase(0, start);
    // The check runs after the complete lines are taken, so only an unterminated tail counts; it
    // is dropped, and overlong_ stays set for the rest of the run.
    if (pending_.size() > longestWorkerLine) {
        overlong_ = true;
        pending_.clear();
    }
    return lines;
}

std::optional<WorkerEnd> StationWorker::tryReap() {
    // Reaping waits until the output is finished or given up, so lines still in the pipe are
    // returned before the end is reported.
    if (!outputEnded_ && !overlong_)
        return std::nullopt;
    const auto end = child_.tryReap();
    if (!end)
        return std::nullopt;
    return WorkerEnd{end->bySignal, end->code};
}

std::vector<StationWorker*> StationWorker::waitForAny(const std::vector<StationWorker*>& workers,
                                                      std::chrono::milliseconds timeout) {
    std::vector<platform::ChildProcess*> children;
    // Workers whose output has ended or was given up are not waited on; they are left for tryReap.
    for (StationWorker* worker : workers) {
        if (!worker->outputEnded_ && !worker->overlong_)
            children.push_back(&worker->child_);
    }
    const auto withNews = platform::waitForChildren(children, timeout);
    std::vector<StationWorker*> ready;
    for (StationWorker* worker : workers) {
        // Children are matched back to their workers by address, and ready keeps the order of
        // workers.
        if (std::find(withNews.begin(), withNews.end(), &worker->child_) != withNews.end())
            ready.push_back(worker);
    }
    return ready;
}

} // namespace kv
