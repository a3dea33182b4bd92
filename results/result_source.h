#pragma once
// The store that a --results-export or --results-report address names, opened to read.
#include "results/result_store.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kv {

// Nothing, with the reason written to err and status set to the exit status (2: no
// store address, 1: the store cannot be read), when it cannot be opened.
std::unique_ptr<ResultSource> openResultSource(const std::string& address, std::FILE* err,
                                               int& status);

// On err, for a PostgreSQL address: the records of that server that still wait in an
// outbox of this machine, and so are not in what was read.
void noteUnsentRecords(const std::string& address, std::FILE* err);

} // namespace kv
