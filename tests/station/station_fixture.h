#pragma once
// What the station's process tests share: simulated devices that the build's sample
// images suit, on a private port map, and the environment for kestrovan processes.
#include "sim/simulated_device.h"
#include "station/station_supervisor.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kv::test {

// A device of code that the build's default image for that code suits, bootloader 9.
sim::SimConfig suitedDevice(std::uint8_t deviceCode = 0xFC);

// Every line of text parsed as JSON (a line that is no JSON fails the test).
std::vector<nlohmann::json> eventsOf(const std::string& text);

// Reads a whole file ("" when missing).
std::string fileText(const std::string& path);

// What a station run in the test's own process showed.
class RecordingStationView : public StationView {
  public:
    void showRow(const PortRow& row) override { rows[row.comNumber] = row; }
    void removeRow(int comNumber) override {
        rows.erase(comNumber);
        removed.push_back(comNumber);
    }
    void showTotals(const StationTotals& shown) override { totals = shown; }
    void showLogPath(const std::string& path) override { logPaths.push_back(path); }
    void showMessage(const std::string& text) override { messages.push_back(text); }

    std::map<int, PortRow> rows;
    std::vector<int> removed;
    std::vector<std::string> messages;
    std::vector<std::string> logPaths;
    StationTotals totals;
};

// Steps the station until condition holds; false at the deadline or once it ended.
bool stepUntil(StationSupervisor& station, const std::function<bool()>& condition,
               std::chrono::seconds deadline = std::chrono::seconds(90));

// The station's worker processes now: the children of pid.
std::vector<int> childrenOf(int pid);

class StationFixture : public ::testing::Test {
  protected:
    std::map<std::string, std::string> environment() const;
    std::unique_ptr<sim::SimulatedDevice> startDevice(sim::SimConfig config, int comNumber);
    ChildProcess kestrovan(const std::vector<std::string>& arguments) const;
    std::string logPath() const { return logs.path() + "/station.csv"; }
    // The log's records (header left out).
    std::vector<std::string> records() const;

    TempDir ports;
    TempDir settings;
    TempDir runtime;
    TempDir logs;
    // The station locks of a station run in the test's own process.
    ScopedEnv locks{"KESTROVAN_STATION_LOCK_DIR", runtime.path()};
};

} // namespace kv::test
