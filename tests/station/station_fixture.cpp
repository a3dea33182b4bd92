/*
 * Helpers shared by the station tests: simulated devices given an identity the build's payload
 * catalogue suits, parsing of JSON event lines, whole-file reads, stepping an in-process station
 * until a condition holds, listing a process's children from /proc, and the fixture's environment,
 * device start and log records. The fixture's temporary folders feed both the environment handed
 * to kestrovan processes and the port map a simulated device registers in, so a device started
 * here is the port a station under test finds.
 */
#include "tests/station/station_fixture.h"

#include "app/suited_identity.h"
#include "payload/payload_catalogue.h"
#include "tests/support/built_programs.h"

#include <fstream>
#include <sstream>

namespace kv::test {

sim::SimConfig suitedDevice(std::uint8_t deviceCode) {
    // The catalogue is built before the identity is made, on every call.
    buildPayloadCatalogue();
    sim::SimConfig config;
    config.script = {suitedSimulatedIdentity(deviceCode)};
    return config;
}

std::vector<nlohmann::json> eventsOf(const std::string& text) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Parsing runs without exceptions: a bad line yields a discarded value, which fails the
        // test but is still pushed, so the result keeps exactly one entry per line.
        auto event = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(event.is_discarded()) << line;
        events.push_back(std::move(event));
    }
    return events;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The station is driven in 50 ms steps, and the condition is checked before each one.
bool stepUntil(StationSupervisor& station, const std::function<bool()>& condition,
               std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        // At the deadline, or once step reports the station has ended, the condition is checked
        // one last time, so a condition that became true during the final step still counts as
        // met.
        if (std::chrono::steady_clock::now() > end || !station.step(50))
            return condition();
    }
    return true;
}

std::vector<int> childrenOf(int pid) {
    // Reads the children file of the process's main thread; a pid with no such file gives an empty
    // list.
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<int> children;
    for (int child; in >> child;)
        children.push_back(child);
    return children;
}

std::map<std::string, std::string> StationFixture::environment() const {
    return {{"KESTROVAN_PORTS_DIR", ports.path()},
            {"KESTROVAN_SETTINGS_DIR", settings.path()},
            {"KESTROVAN_RUNTIME_DIR", runtime.path()},
            {"KESTROVAN_STATION_LOCK_DIR", runtime.path()},
            {"XDG_STATE_HOME", logs.path()},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""}};
}

std::unique_ptr<sim::SimulatedDevice> StationFixture::startDevice(sim::SimConfig config,
                                                                  int comNumber) {
    // The port map folder is set only while the device starts and is restored on return.
    ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto device = std::make_unique<sim::SimulatedDevice>(std::move(config));
    EXPECT_EQ(device->start(comNumber), sim::StartResult::Ok);
    return device;
}

ChildProcess StationFixture::kestrovan(const std::vector<std::string>& arguments) const {
    return ChildProcess(kestrovanProgram(), arguments, environment());
}

std::vector<std::string> StationFixture::records() const {
    std::vector<std::string> lines;
    std::istringstream text(fileText(logPath()));
    std::string line;
    // The first line is the CSV header and is read and dropped.
    std::getline(text, line);
    while (std::getline(text, line))
        lines.push_back(line);
    return lines;
}

} // namespace kv::test
