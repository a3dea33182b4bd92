#pragma once
// kestrovan --headless: what the edition's start button runs, without a window.
#include "app/edition.h"
#include "app/program_options.h"
#include "engine/write_watch.h"

#include <string_view>

namespace kv {

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

// Runs the update on the port of options (or the edition's saved port) and returns the
// process's exit status. Registers itself as the edition's window for the run. hold, when
// given, is the write watch in place (kestrovan's hold on the system): with --events it is
// told beside the writing event; the station's worker gives none, its station holds.
int runHeadless(const ProgramOptions& options, std::string_view editionText,
                WriteWatch* hold = nullptr);

} // namespace kv
