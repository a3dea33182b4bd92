#pragma once
// Where the station's records go, and where they are read back from. Three backends
// stand behind these two interfaces: daily CSV files, one SQLite file, and PostgreSQL
// through a local SQLite outbox.
#include "results/report_figures.h"
#include "results/station_record.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace kv {

// Records that wait in the outbox for a server that is away; all zero for the stores
// that write straight to their place.
struct StoreBacklog {
    std::size_t waiting = 0;
    // The records do not leave: the server is away or stalls, or the outbox itself
    // cannot be read (outboxFailing).
    bool serverAway = false;
    bool outboxFailing = false;
    // Why (libpq's words, or the outbox's), for the station's message.
    std::string reason;
    // Records the server refused for their data, set aside in the outbox, and the last
    // refusal (which record, and the server's words).
    std::size_t setAside = 0;
    std::string setAsideReason;
};

class ResultStore {
  public:
    virtual ~ResultStore() = default;
    // Where the records go now, as the station shows it (never with a password).
    virtual std::string place(std::time_t now) const = 0;
    // Makes sure a record of now could be kept; false with error() otherwise.
    virtual bool check(std::time_t now) = 0;
    // Keeps one record durably before it returns (a verdict is shown only after);
    // false with error() when it could not.
    virtual bool append(const StationRecord& record) = 0;
    virtual const std::string& error() const = 0;
    virtual StoreBacklog backlog() const { return {}; }
    // At the end of the station: gives waiting records up to the deadline to leave.
    virtual void finish(std::chrono::milliseconds /*deadline*/) {}
};

// Which records an export wants; all of them by default.
struct ResultQuery {
    std::optional<std::time_t> since; // time >= since
    std::optional<std::time_t> until; // time < until
    bool failedOnly = false;
    std::optional<std::string> stationName;
    // The zone of a report's days: "UTC", "" for the machine's local time, or a name of
    // the system's zone data (platform/time_zone.h).
    std::string timeZone = "UTC";

    bool matches(const StationRecord& record) const;
};

class ResultSource {
  public:
    virtual ~ResultSource() = default;
    // Calls each with every record the query wants, in time order (record id within
    // the same second); false with error() when the store could not be read.
    virtual bool read(const ResultQuery& query,
                      const std::function<void(const StationRecord&)>& each) = 0;
    // The figures of a yield report of the records the query wants; false with error().
    virtual bool gatherReport(const ResultQuery& query, ReportFigures& figures) = 0;
    virtual const std::string& error() const = 0;
};

} // namespace kv
