#pragma once
// kestrovan --results-export URL: the records of any store as CSV on standard output,
// the same columns as the daily files.
#include "results/result_store.h"

#include <cstdio>
#include <string>

namespace kv {

// Writes the header and every record the query wants to out. Returns the exit status:
// 0, 2 for an address that is no store address, 1 when the store cannot be read (the
// reason on err).
int exportResults(const std::string& address, const ResultQuery& query, std::FILE* out,
                  std::FILE* err);

} // namespace kv
