#include "results/report_sql.h"

#include "results/record_columns.h"

#include <algorithm>
#include <map>

namespace kv {
namespace {

// The pieces in which the two databases differ.
struct Dialect {
    const char* day;
    const char* epoch;
    // SQLite would walk the serial-number index to group by it, a row lookup per record;
    // a plain scan and a sort take a tenth of that.
    const char* adapterGroup;
};

Dialect dialectOf(SqlDialect dialect) {
    if (dialect == SqlDialect::sqlite)
        return {"substr(time, 1, 10)", "unixepoch(time)", "+usb_serial"};
    return {"to_char(time AT TIME ZONE 'UTC', 'YYYY-MM-DD')",
            "CAST(extract(epoch FROM time) AS bigint)", "usb_serial"};
}

constexpr const char* deviceAnswered = " AND code IS NOT NULL";
constexpr const char* failedDevice = " AND code IS NOT NULL AND success = FALSE";

long long number(const SqlRow& column, int i) {
    return std::stoll(column(i).value_or("0"));
}

class Questions {
  public:
    Questions(SqlSession& session, const ResultQuery& query)
        : session_(session), filter_(recordFilter(session.dialect(), query)) {}

    // Asks "SELECT what FROM ... WHERE <the query's filter> rest"; false with why.
    bool ask(const std::string& what, const std::string& rest, const SqlRowHandler& row,
             std::string& why) {
        if (session_.run("SELECT " + what + filter_.sql + rest,
                         {filter_.parameters.begin(), filter_.parameters.end()}, row))
            return true;
        why = "cannot read the store: " + session_.error();
        return false;
    }

  private:
    SqlSession& session_;
    RecordSelect filter_;
};

} // namespace

bool gatherReport(SqlSession& session, const ResultQuery& query, ReportFigures& figures,
                  std::string& why) {
    const Dialect sql = dialectOf(session.dialect());
    const std::string day = sql.day;
    const std::string epoch = sql.epoch;
    Questions questions(session, query);
    figures = {};

    std::map<std::string, ResendCount> resendsPerDay;
    const auto days = [&](const SqlRow& column) {
        DayCount count{column(0).value_or(""), column(1).value_or(""), number(column, 2),
                       number(column, 3), number(column, 4)};
        if (column(5) && column(6))
            figures.benchSeconds += number(column, 6) - number(column, 5);
        const auto first = static_cast<std::time_t>(number(column, 7));
        const auto last = static_cast<std::time_t>(number(column, 8));
        figures.first = std::min(figures.first.value_or(first), first);
        figures.last = std::max(figures.last.value_or(last), last);
        if (count.programmed + count.failed > 0) {
            ResendCount& resends = resendsPerDay[count.day];
            resends.key = count.day;
            resends.devices += count.programmed + count.failed;
            resends.resends += number(column, 9);
        }
        figures.days.push_back(std::move(count));
    };
    const auto verdicts = [&](const SqlRow& column) {
        figures.failures.push_back({column(0).value_or(""), number(column, 1)});
    };
    // How many successful updates of each device kind and image took each duration: a
    // few thousand rows at most, from which the spread is exact.
    std::map<std::pair<std::string, std::string>, DurationCounts> durationCounts;
    const auto durations = [&](const SqlRow& column) {
        durationCounts[{column(0).value_or(""), column(1).value_or("")}][number(column, 2)] +=
            number(column, 3);
    };
    const auto adapters = [&](const SqlRow& column) {
        figures.resendsPerAdapter.push_back(
            {column(0).value_or(""), number(column, 1), number(column, 2)});
    };
    const auto failures = [&](const SqlRow& column) {
        figures.lastFailures.push_back({static_cast<std::time_t>(number(column, 0)),
                                        column(1).value_or(""), column(2).value_or(""),
                                        column(3).value_or(""), column(4).value_or(""),
                                        column(5).value_or("")});
    };
    // A device's bench time starts when its update started: its verdict less its duration.
    const std::string ofDevice = "CASE WHEN code IS NOT NULL THEN ";
    const bool answered =
        questions.ask(day +
                          ", station, "
                          "sum(CASE WHEN code IS NOT NULL AND success = TRUE THEN 1 ELSE 0 END), "
                          "sum(CASE WHEN code IS NOT NULL AND success = FALSE THEN 1 ELSE 0 END), "
                          "sum(CASE WHEN code IS NULL THEN 1 ELSE 0 END), min(" +
                          ofDevice + epoch + " - duration_ms / 1000 END), max(" + ofDevice + epoch +
                          " END), min(" + epoch + "), max(" + epoch + "), sum(" + ofDevice +
                          "resends ELSE 0 END)",
                      " GROUP BY 1, 2", days, why) &&
        questions.ask("verdict, count(*)", std::string(failedDevice) + " GROUP BY verdict",
                      verdicts, why) &&
        questions.ask("device, image_sha256, duration_ms, count(*)",
                      " AND code IS NOT NULL AND success = TRUE GROUP BY device, image_sha256, "
                      "duration_ms",
                      durations, why) &&
        questions.ask("usb_serial, count(*), sum(resends)",
                      std::string(deviceAnswered) + " GROUP BY " + sql.adapterGroup, adapters,
                      why) &&
        questions.ask(epoch + ", station, port, usb_serial, device, verdict",
                      std::string(failedDevice) + " ORDER BY time DESC, record_id DESC LIMIT " +
                          std::to_string(ReportFigures::lastFailureCount),
                      failures, why);
    if (!answered)
        return false;
    for (const auto& [date, resends] : resendsPerDay)
        figures.resendsPerDay.push_back(resends);
    for (const auto& [group, counts] : durationCounts)
        figures.durations.push_back(spreadOf(group.first, group.second, counts));
    completeReportFigures(figures);
    return true;
}

} // namespace kv
