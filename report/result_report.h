#pragma once
// kestrovan --results-report URL: a yield report of any store as one HTML page, on
// standard output or in a file.
#include "results/result_store.h"

#include <cstdio>
#include <optional>
#include <string>

namespace kv {

// Writes the page of the records the query wants to outputPath (replacing it whole,
// only once the page is complete) or to out. Returns the exit status: 0, 2 for an
// address that is no store address, 1 when the store cannot be read or the page cannot
// be written (the reason on err).
int reportResults(const std::string& address, const ResultQuery& query,
                  const std::optional<std::string>& outputPath, std::FILE* out, std::FILE* err);

} // namespace kv
