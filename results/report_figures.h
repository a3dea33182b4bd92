#pragma once
// The figures of a yield report: what a store's records say about a span of a line's
// work. They are gathered where the records live (SQL in a database store, one pass
// over CSV files; results/report_figures_*.h) and drawn by report/report_page.h.
// A record where no device answered (a port that vanished, a --once port without a
// device) is no failed device: it is counted apart, and the totals and the yield count
// devices only.
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// The records of one day (UTC) of one station.
struct DayCount {
    std::string day; // "2026-12-16"
    std::string station;
    long long programmed = 0;
    long long failed = 0;
    long long noDevice = 0;
    bool operator==(const DayCount&) const = default;
};

// Failed devices with one verdict text (as recorded, blanks kept).
struct VerdictCount {
    std::string verdict;
    long long count = 0;
    bool operator==(const VerdictCount&) const = default;
};

// The durations of the successful updates of one device kind with one image, in ms,
// by nearest rank: the value at rank ceil(p * count) of the sorted durations.
struct DurationSpread {
    std::string device;
    std::string imageSha256;
    long long count = 0;
    long long p10 = 0;
    long long median = 0;
    long long p90 = 0;
    bool operator==(const DurationSpread&) const = default;
};

// Devices and the frames they rejected, for one day or one adapter serial number ("" for
// ports that are no USB adapter).
struct ResendCount {
    std::string key;
    long long devices = 0;
    long long resends = 0;
    bool operator==(const ResendCount&) const = default;
};

struct FailureLine {
    std::time_t time = 0;
    std::string station;
    std::string port;
    std::string usbSerial;
    std::string device;
    std::string verdict;
    bool operator==(const FailureLine&) const = default;
};

struct ReportFigures {
    // Devices whose update succeeded, devices whose update failed, and records where
    // no device answered: the sums of the days.
    long long programmed = 0;
    long long failed = 0;
    long long noDevice = 0;
    // Bench time: for each station and day, the time covered by at least one of its
    // updates (each from its verdict's time less its duration to its verdict), summed;
    // idle gaps between updates do not count. In seconds, rounded down.
    long long benchSeconds = 0;
    // The first and last verdict of the records (nothing when there are none).
    std::optional<std::time_t> first;
    std::optional<std::time_t> last;
    // The stations of the days, sorted by name.
    std::vector<std::string> stations;
    // By day, then station.
    std::vector<DayCount> days;
    // Largest first; equal counts by verdict text.
    std::vector<VerdictCount> failures;
    // The records where no device answered by their cause (the verdict text: "No device",
    // or a station's fault such as "worker hung"), in the order of failures.
    std::vector<VerdictCount> noDeviceCauses;
    // By device, then image.
    std::vector<DurationSpread> durations;
    // By day.
    std::vector<ResendCount> resendsPerDay;
    // Most resends first; equal counts by serial number.
    std::vector<ResendCount> resendsPerAdapter;
    // The newest failed devices, newest first (record id within one second).
    std::vector<FailureLine> lastFailures;

    static constexpr std::size_t lastFailureCount = 20;
    // Below this much bench time a rate per hour says more about the rounding of a few
    // seconds than about the line: none is given.
    static constexpr long long perHourFloorSeconds = 30 * 60;

    long long devices() const { return programmed + failed; }
    // Programmed of all devices, 0 to 1; nothing without devices.
    std::optional<double> yield() const;
    // Devices programmed per hour of bench time; nothing up to perHourFloorSeconds.
    std::optional<double> programmedPerHour() const;
    bool operator==(const ReportFigures&) const = default;
};

// How many successful updates took each duration (ms), for one device kind and image.
using DurationCounts = std::map<long long, long long>;

// The spread of one group from its counts: the nearest-rank percentiles of its durations.
DurationSpread spreadOf(const std::string& device, const std::string& imageSha256,
                        const DurationCounts& counts);

// Updates as intervals of milliseconds (start, end), in any order.
using UpdateSpans = std::vector<std::pair<long long, long long>>;

// The time the spans cover, in milliseconds: where updates overlap, once.
long long coveredMilliseconds(UpdateSpans spans);

// Completes figures gathered in any order (a database's groups, a pass over files): the
// totals and the stations from the days, and every list in the order the fields above
// name, so that every store's figures of the same records compare equal.
void completeReportFigures(ReportFigures& figures);

} // namespace kv
