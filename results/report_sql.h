#pragma once
// Report figures asked of a database store: each figure one grouped question, answered
// by the database over the indexed records, so that a report over millions of records
// moves a few hundred rows.
#include "results/report_figures.h"
#include "results/result_store.h"
#include "results/sql_session.h"

namespace kv {

// false with why when a question fails.
bool gatherReport(SqlSession& session, const ResultQuery& query, ReportFigures& figures,
                  std::string& why);

} // namespace kv
