#include "results/report_sql.h"

#include "results/plant_days.h"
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
    // strftime('%s') rather than unixepoch(), which SQLite has only from 3.38 on.
    if (dialect == SqlDialect::sqlite)
        return {"substr(time, 1, 10)", "CAST(strftime('%s', time) AS INTEGER)", "+usb_serial"};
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
        return askAround("", what, rest, "", row, why);
    }
    // The same question inside a larger statement: before, the question, then after.
    bool askAround(const std::string& before, const std::string& what, const std::string& rest,
                   const std::string& after, const SqlRowHandler& row, std::string& why) {
        if (session_.run(before + "SELECT " + what + filter_.sql + rest + after,
                         {filter_.parameters.begin(), filter_.parameters.end()}, row))
            return true;
        why = "cannot read the store: " + session_.error();
        return false;
    }

  private:
    SqlSession& session_;
    RecordSelect filter_;
};

// Bench time per station and day in milliseconds: the updates of a group in order of
// their start; an update that starts after every earlier one ended opens a new run; the
// runs' lengths summed. Idle gaps between runs do not count.
const char* const benchTimeStatement =
    ") , reach AS (SELECT day, station, s, e, max(e) OVER (PARTITION BY day, station ORDER "
    "BY s, e ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS reached FROM updates), "
    "runs AS (SELECT day, station, s, e, sum(CASE WHEN reached IS NULL OR s > reached THEN 1 "
    "ELSE 0 END) OVER (PARTITION BY day, station ORDER BY s, e ROWS UNBOUNDED PRECEDING) AS "
    "run FROM reach) SELECT day, station, sum(e - s) FROM (SELECT day, station, min(s) AS s, "
    "max(e) AS e FROM runs GROUP BY day, station, run) AS spans GROUP BY day, station";

bool gatherFigures(SqlSession& session, const ResultQuery& query, ReportFigures& figures,
                   std::string& why) {
    const Dialect sql = dialectOf(session.dialect());
    const std::string epoch = sql.epoch;
    Questions questions(session, query);
    figures = {};
    // The day of a record is its date on the plant's clock: the zone's offset over the
    // span of the records, as one expression the database adds to each time.
    std::optional<std::pair<std::time_t, std::time_t>> span;
    const auto spanOf = [&](const SqlRow& column) {
        if (column(0) && column(1))
            span = {number(column, 0), number(column, 1)};
    };
    if (!questions.ask("min(" + epoch + "), max(" + epoch + ")", "", spanOf, why))
        return false;
    std::string day = sql.day;
    if (query.timeZone != "UTC" && span) {
        PlantDays plantDays = plantDaysOf(query.timeZone);
        const std::string shifted =
            epoch + " + " + plantDays.offsetSql(epoch, span->first, span->second);
        day = session.dialect() == SqlDialect::sqlite
                  ? "strftime('%Y-%m-%d', " + shifted + ", 'unixepoch')"
                  : "to_char(to_timestamp(" + shifted + ") AT TIME ZONE 'UTC', 'YYYY-MM-DD')";
    }

    std::map<std::string, ResendCount> resendsPerDay;
    const auto days = [&](const SqlRow& column) {
        DayCount count{column(0).value_or(""), column(1).value_or(""), number(column, 2),
                       number(column, 3), number(column, 4)};
        const auto first = static_cast<std::time_t>(number(column, 5));
        const auto last = static_cast<std::time_t>(number(column, 6));
        figures.first = std::min(figures.first.value_or(first), first);
        figures.last = std::max(figures.last.value_or(last), last);
        if (count.programmed + count.failed > 0) {
            ResendCount& resends = resendsPerDay[count.day];
            resends.key = count.day;
            resends.devices += count.programmed + count.failed;
            resends.resends += number(column, 7);
        }
        figures.days.push_back(std::move(count));
    };
    const auto verdicts = [&](const SqlRow& column) {
        figures.failures.push_back({column(0).value_or(""), number(column, 1)});
    };
    const auto causes = [&](const SqlRow& column) {
        figures.noDeviceCauses.push_back({column(0).value_or(""), number(column, 1)});
    };
    long long benchMilliseconds = 0;
    const auto benchTime = [&](const SqlRow& column) { benchMilliseconds += number(column, 2); };
    std::optional<std::string> negative;
    const auto negativeDuration = [&](const SqlRow& column) {
        negative = column(0).value_or("") + " (station " + column(1).value_or("") + ")";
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
    const std::string ofDevice = "CASE WHEN code IS NOT NULL THEN ";
    const bool answered =
        questions.ask("record_id, station", " AND duration_ms < 0 LIMIT 1", negativeDuration,
                      why) &&
        questions.ask(day +
                          ", station, "
                          "sum(CASE WHEN code IS NOT NULL AND success = TRUE THEN 1 ELSE 0 END), "
                          "sum(CASE WHEN code IS NOT NULL AND success = FALSE THEN 1 ELSE 0 END), "
                          "sum(CASE WHEN code IS NULL THEN 1 ELSE 0 END), min(" +
                          epoch + "), max(" + epoch + "), sum(" + ofDevice + "resends ELSE 0 END)",
                      " GROUP BY 1, 2", days, why) &&
        questions.askAround("WITH updates AS (",
                            day + " AS day, station, " + epoch + " * 1000 - duration_ms AS s, " +
                                epoch + " * 1000 AS e",
                            deviceAnswered, benchTimeStatement, benchTime, why) &&
        questions.ask("verdict, count(*)", std::string(failedDevice) + " GROUP BY verdict",
                      verdicts, why) &&
        questions.ask("verdict, count(*)", " AND code IS NULL GROUP BY verdict", causes, why) &&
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
    if (negative) {
        why = "record " + *negative + ": a negative duration (no update's)";
        return false;
    }
    figures.benchSeconds = benchMilliseconds / 1000;
    for (const auto& [date, resends] : resendsPerDay)
        figures.resendsPerDay.push_back(resends);
    for (const auto& [group, counts] : durationCounts)
        figures.durations.push_back(spreadOf(group.first, group.second, counts));
    completeReportFigures(figures);
    return true;
}

} // namespace

// Every question of one page is asked in one read transaction, so that records a station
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
