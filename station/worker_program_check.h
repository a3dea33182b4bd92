#pragma once
// The station runs every device in its worker program, so a worker from another build
// (an install unpacked over an older one, a hand-copied kestrovan, a stale build folder)
// would program its own images while the station announced its own. Before any port is
// touched, the station asks the worker for its title and takes only its own.
#include <chrono>
#include <string>

namespace kv {

// How long a worker may take to say its title (a cold start under a virus scanner).
inline constexpr std::chrono::seconds workerAnswerLimit{20};

// Empty when program, run with --version, says exactly expectedTitle; else why it is not
// this station's worker, for a sentence that names the program before it.
std::string workerProgramFault(const std::string& program, const std::string& expectedTitle);

} // namespace kv
