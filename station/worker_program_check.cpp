/*
 * Checks that a worker program belongs to this station by running it with --version and collecting
 * its standard output under both a time limit and a size limit. It then requires a clean exit and
 * a first line equal to the expected title, followed by nothing but a line ending. Each failure is
 * returned as a phrase giving the reason, and an empty string means the program is accepted.
 */
#include "station/worker_program_check.h"

#include "platform/child_process.h"
#include "platform/escaped_controls.h"

namespace kv {
namespace {

// A title is one short line; more is not a worker's answer, and is not kept.
constexpr std::size_t longestAnswer = 4096;

std::string firstLineOf(const std::string& text) {
    // Without any CR or LF, the whole text is the first line.
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

std::string workerProgramFault(const std::string& program, const std::string& expectedTitle) {
    platform::ChildProcess worker;
    std::string error;
    if (!worker.start({program, "--version"}, error))
        return "cannot be run (" + error + ")";
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + workerAnswerLimit;
    // Each pass waits at most the time left, and the loop stops once the output ends or grows past
    // longestAnswer.
    while (worker.readOutput(answer) == platform::OutputState::open &&
           answer.size() <= longestAnswer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline counts from the start of the check, not from the last read.
        if (left.count() <= 0) {
            worker.endWithin(std::chrono::milliseconds(0));
            return "did not say which Kestrovan it belongs to within " +
                   std::to_string(workerAnswerLimit.count()) + " s";
        }
        platform::waitForChildren({&worker}, left);
    }
    if (answer.size() > longestAnswer) {
        worker.endWithin(std::chrono::milliseconds(0));
        return "is not a Kestrovan worker (it says more than its version)";
    }
    // After its output ends, the process gets up to another workerAnswerLimit to exit; if it does
    // not, it is ended and the check fails.
    const auto end = worker.reapWithin(workerAnswerLimit);
    if (!end)
        worker.endWithin(std::chrono::milliseconds(0));
    const std::string title = firstLineOf(answer);
    if (!end || end->bySignal || end->code != 0 || title.empty())
        return "cannot be run, or is not a Kestrovan worker (it did not say its version)";
    if (title != expectedTitle)
        return "belongs to another Kestrovan: it says \"" + escapedControls(title) +
               "\", this station is \"" + escapedControls(expectedTitle) + "\"";
    // The two extra characters allow one CR LF after the title: "t\r\n" passes, while "t\nx\n"
    // fails.
    if (answer.size() > title.size() + 2)
        return "is not a Kestrovan worker (it says more than its version)";
    return {};
}

} // namespace kv
