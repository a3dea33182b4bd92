/*
 * Reads the counters a simulated device prints and turns them into the least time those transfers
 * need. readStats polls the process's whole output for up to 10 seconds and moves consumed past
 * each stats line it reads. Successive calls therefore return successive reports.
 */
#include "bench/devsim_stats.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace kv::bench {
namespace {

using namespace std::chrono_literals;

constexpr double baudRate = 115200.0;
constexpr double bitsPerByte = 11.0;
constexpr double flashWriteMs = 2.0;

} // namespace

Stats readStats(test::ChildProcess& devsim, std::size_t& consumed) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        const std::string out = devsim.standardOutput();
        const auto at = out.find("stats ", consumed);
        // The search starts at consumed so earlier reports are skipped, and a "stats " with no
        // newline yet is waited for, since the line may still be arriving.
        const auto eol = at == std::string::npos ? std::string::npos : out.find('\n', at);
        if (eol != std::string::npos) {
            consumed = eol + 1;
            std::map<std::string, double> values;
            // The text between "stats " and the newline splits on blanks into name=value fields; a
            // field without = is skipped, and a name the line lacks reads as 0.
            std::istringstream fields(out.substr(at + 6, eol - at - 6));
            std::string field;
            while (fields >> field) {
                const auto equals = field.find('=');
                if (equals != std::string::npos)
                    values[field.substr(0, equals)] = std::stod(field.substr(equals + 1));
            }
            const std::chrono::microseconds firstInput(
                static_cast<long long>(values["first_input_us"]));
            return {values["host_bytes"], values["device_bytes"], values["flash_writes"],
                    std::chrono::steady_clock::time_point(firstInput)};
        }
        std::this_thread::sleep_for(5ms);
    }
    std::fprintf(stderr, "bench: the simulated device printed no statistics\n");
    std::exit(1);
}

// For example, 1000 host and 200 device bytes with 10 flash writes give 1200 × 11 / 115200 × 1000
// ≈ 114.6 ms, plus 20 ms, about 134.6 ms.
double wireBoundMs(const Stats& stats) {
    return (stats.hostBytes + stats.deviceBytes) * bitsPerByte / baudRate * 1000.0 +
           stats.flashWrites * flashWriteMs;
}

} // namespace kv::bench
