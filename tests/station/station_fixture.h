#pragma once
// What the station's process tests share: simulated devices that the build's sample
// images suit, on a private port map, and the environment for kestrovan processes.
#include "sim/simulated_device.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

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
};

} // namespace kv::test
