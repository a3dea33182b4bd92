#include "results/report_sql.h"

#include "results/plant_days.h"
#include "results/record_columns.h"
#include "results/report_tally.h"

namespace kv {
namespace {

// The records pass once, in order of their time, through the tally the CSV files use:
// one scan of the time index instead of a question per figure (each a scan of its own,
// and bench time a sort of every update by station and day), and figures equal to the
// CSV files' by construction.
bool gatherFigures(SqlSession& session, const ResultQuery& query, ReportFigures& figures,
                   std::string& why) {
    const RecordSelect select = selectReportRecords(session.dialect(), query);
    ReportTally tally(plantDaysOf(query.timeZone), ReportTally::Order::byTime);
    const auto each = [&](const StationRecord& record) { tally.add(record); };
    if (!streamRecords(session, select, each, why))
        return false;
    figures = tally.figures();
    return true;
}

} // namespace

// Every record of one page is read in one read transaction, so that records a station
// adds meanwhile reach all figures or none: the totals always sum what the tables show.
bool gatherReport(SqlSession& session, const ResultQuery& query, ReportFigures& figures,
                  std::string& why) {
    const bool sqlite = session.dialect() == SqlDialect::sqlite;
    if (!session.execute(sqlite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) {
        why = "cannot read the store: " + session.error();
        return false;
    }
    const bool gathered = gatherFigures(session, query, figures, why);
    if (gathered && session.execute("COMMIT"))
        return true;
    if (gathered)
        why = "cannot read the store: " + session.error();
    session.execute("ROLLBACK");
    return false;
}

} // namespace kv
