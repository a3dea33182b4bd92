#pragma once
// Report figures gathered from a database store: its records read once in order of their
// time, inside one read transaction, and tallied as the CSV files' are.
#include "results/report_figures.h"
#include "results/result_store.h"
#include "results/sql_session.h"

namespace kv {

// false with why when a question fails.
bool gatherReport(SqlSession& session, const ResultQuery& query, ReportFigures& figures,
                  std::string& why);

} // namespace kv
