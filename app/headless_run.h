#pragma once
// kestrovan --headless: what the edition's start button runs, without a window.
#include "app/edition.h"
#include "app/program_options.h"

#include <string_view>

namespace kv {

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

// Runs the update on the port of options (or the edition's saved port) and returns the
// process's exit status. Registers itself as the edition's window for the run.
int runHeadless(const ProgramOptions& options, std::string_view editionText);

} // namespace kv
