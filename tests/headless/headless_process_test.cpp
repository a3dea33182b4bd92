/*
 * Runs the built kestrovan program as a child process with --headless against simulated serial
 * devices, then checks its exit code (0 when programmed, 1 on failure, 2 on bad usage), its
 * standard output and error, and what reached the device. Each test has its own ports, settings
 * and runtime directories, handed to the child in its environment with no display set. A mocked
 * logind shows which inhibitors the child holds while it writes.
 */
#include "app/saved_settings.h"
#include "sim/simulated_device.h"
#include "tests/support/built_programs.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/logind_mock.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;

// The identity paired with the 16-bit sample image; configOf makes a given identity the one entry
// of the device's script.
sim::Identity suitedIdentity() {
    return test::suitedIdentity(test::sample16Bit);
}

sim::SimConfig configOf(const sim::Identity& identity) {
    sim::SimConfig config;
    config.script = {identity};
    return config;
}

sim::SimConfig suitedConfig() {
    return configOf(suitedIdentity());
}

class HeadlessProcessTest : public ::testing::Test {
  protected:
    // DISPLAY and WAYLAND_DISPLAY are set empty so that the child sees no display server.
    std::map<std::string, std::string> environment() const {
        return {{"KESTROVAN_PORTS_DIR", ports.path()},
                {"KESTROVAN_SETTINGS_DIR", settings.path()},
                {"KESTROVAN_RUNTIME_DIR", runtime.path()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""}};
    }

    // The ports directory is set only around the device's creation and start, to the same
    // directory the child is given, so that the child finds the port the device opens; the start
    // must succeed for the given COM number.
    std::unique_ptr<sim::SimulatedDevice> startDevice(sim::SimConfig config, int comNumber) {
        test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
        auto device = std::make_unique<sim::SimulatedDevice>(std::move(config));
        EXPECT_EQ(device->start(comNumber), sim::StartResult::Ok);
        return device;
    }

    // Every run gets --headless in front of the test's own arguments.
    test::ChildProcess updater(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = {"--headless"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test::ChildProcess(test::kestrovanProgram(), all, environment());
    }

    test::TempDir ports;
    test::TempDir settings;
    test::TempDir runtime;
};

// A programmed device holds the sample in program memory and has an empty safety record.
void expectProgrammed(const sim::SimulatedDevice& device) {
    EXPECT_TRUE(device.safetyRecord().empty());
    EXPECT_TRUE(test::holdsSample(device.programMemory(), test::sample16Bit));
}

TEST_F(HeadlessProcessTest, ProgramsTheDeviceAndExitsZero) {
    auto device = startDevice(suitedConfig(), 5);
    auto run = updater({"--port", "COM5"});
    EXPECT_EQ(run.wait(60s), 0) << run.standardError();
    const std::string out = run.standardOutput();
    EXPECT_NE(out.find("Program OK\n"), std::string::npos) << out;
    // Standard output is a pipe rather than a terminal, so it gets the log form, with no carriage
    // return and no escape.
    EXPECT_EQ(out.find('\r'), std::string::npos) << "a log gets no control characters";
    EXPECT_EQ(out.find('\033'), std::string::npos);
    expectProgrammed(*device);
}

// Without --port the port comes from the setting saved for edition B, and the run must leave the
// saved text exactly as written, leading space and sign included.
TEST_F(HeadlessProcessTest, UsesTheEditionsSavedPortWithoutWritingIt) {
    auto device = startDevice(suitedConfig(), 12);
    test::ScopedEnv root("KESTROVAN_SETTINGS_DIR", settings.path());
    constexpr int editionB = 1;
    writeSetting("com", " +11", editionB);
    auto run = updater({});
    EXPECT_EQ(run.wait(60s), 0) << run.standardOutput();
    expectProgrammed(*device);
    EXPECT_EQ(readSetting("com", editionB), " +11");
}

TEST_F(HeadlessProcessTest, RejectedFrameEndsWithChecksumErrorAndExitOne) {
    sim::SimConfig config = suitedConfig();
    // The simulated device refuses a write frame; the run must end with exit 1 and "CHK Error !!"
    // while the safety record stays empty.
    config.faults.nak.push_back({sim::FrameKind::Write, 0x80, 5});
    auto device = startDevice(config, 6);
    auto run = updater({"--port", "COM6"});
    EXPECT_EQ(run.wait(60s), 1);
    EXPECT_NE(run.standardOutput().find("CHK Error !!\n"), std::string::npos)
        << run.standardOutput();
    EXPECT_TRUE(device->safetyRecord().empty());
}

TEST_F(HeadlessProcessTest, MissingPortSaysInvalidPortComAndWhy) {
    // No device was started for COM77; standard error must name the device path it maps to and say
    // that it is missing.
    auto run = updater({"--port", "COM77"});
    EXPECT_EQ(run.wait(30s), 1);
    EXPECT_NE(run.standardOutput().find("Invalid Port Com"), std::string::npos)
        << run.standardOutput();
    EXPECT_NE(run.standardError().find("COM77 (/dev/ttyACM12): missing"), std::string::npos)
        << run.standardError();
}

TEST_F(HeadlessProcessTest, PortHeldByAnotherProgramSaysBusy) {
    auto device = startDevice(suitedConfig(), 13);
    // An exclusive non-blocking flock on the device's path plays another program holding the port;
    // the updater must refuse the port before sending anything, so the frame log stays empty, and
    // the holder is closed only after the run has ended.
    const int holder = ::open(device->devicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    auto run = updater({"--port", "COM13"});
    EXPECT_EQ(run.wait(30s), 1);
    ::close(holder);
    EXPECT_NE(run.standardOutput().find("Invalid Port Com"), std::string::npos)
        << run.standardOutput();
    EXPECT_NE(run.standardError().find("busy: another program holds the port"), std::string::npos)
        << run.standardError();
    EXPECT_TRUE(device->frameLog().empty());
}

TEST_F(HeadlessProcessTest, SilentPortEndsWithDeviceNotFound) {
    sim::Identity deaf = suitedIdentity();
    // Clearing pollBytes leaves the device silent, so no device is ever found.
    deaf.pollBytes = {};
    auto device = startDevice(configOf(deaf), 8);
    auto run = updater({"--port", "COM8"});
    EXPECT_EQ(run.wait(60s), 1);
    EXPECT_NE(run.standardOutput().find("Device not Found"), std::string::npos)
        << run.standardOutput();
}

TEST_F(HeadlessProcessTest, InterruptDuringTheTransferStopsTheRun) {
    sim::SimConfig config = suitedConfig();
    // A slowed flash write keeps the transfer going long enough for SIGINT to arrive after the
    // third frame.
    config.timing.flashWriteDelay = 20ms;
    auto device = startDevice(config, 9);
    auto run = updater({"--port", "COM9"});
    ASSERT_TRUE(
        device->waitUntil([](const sim::SimStatus& s) { return s.framesReceived >= 3; }, 30s));
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(10s), 1);
    EXPECT_NE(run.standardOutput().find("User Abort !!\n"), std::string::npos)
        << run.standardOutput();
}

TEST_F(HeadlessProcessTest, TwoProcessesUpdateTwoDevicesAtOnce) {
    auto first = startDevice(suitedConfig(), 10);
    auto second = startDevice(suitedConfig(), 11);
    auto runFirst = updater({"--port", "COM10"});
    auto runSecond = updater({"--port", "COM11"});
    EXPECT_EQ(runFirst.wait(90s), 0) << runFirst.standardOutput();
    EXPECT_EQ(runSecond.wait(90s), 0) << runSecond.standardOutput();
    expectProgrammed(*first);
    expectProgrammed(*second);
}

// The test starts no device here, yet the run programs one and reports Program OK.
TEST_F(HeadlessProcessTest, SimulatedDeviceIsProgrammedOnItsOwn) {
    auto run = updater({"--simulate"});
    EXPECT_EQ(run.wait(60s), 0) << run.standardError();
    EXPECT_NE(run.standardOutput().find("Program OK\n"), std::string::npos) << run.standardOutput();
}

TEST_F(HeadlessProcessTest, SimulatedFailingDeviceFails) {
    auto run = updater({"--simulate", "--sim-device=0x99"});
    EXPECT_EQ(run.wait(60s), 1) << run.standardError();
}

struct UsageCase {
    std::vector<std::string> arguments;
};

class HeadlessUsageTest : public HeadlessProcessTest,
                          public ::testing::WithParamInterface<UsageCase> {};

// Bad usage leaves standard output empty, writes a message to standard error and exits with 2.
TEST_P(HeadlessUsageTest, BadUsageExitsTwoWithAMessage) {
    auto run = updater(GetParam().arguments);
    EXPECT_EQ(run.wait(30s), 2);
    EXPECT_FALSE(run.standardError().empty());
    EXPECT_TRUE(run.standardOutput().empty());
}

// COM300 is above the accepted range, LPT1 is not a COM name, --bogus is unknown, --port is
// refused with --simulate, and --sim-bogus is unknown to the simulator.
INSTANTIATE_TEST_SUITE_P(CommandLines, HeadlessUsageTest,
                         ::testing::Values(UsageCase{{"--port", "COM300"}},
                                           UsageCase{{"--port", "LPT1"}}, UsageCase{{"--bogus"}},
                                           UsageCase{{"--simulate", "--port", "COM1"}},
                                           UsageCase{{"--simulate", "--sim-bogus"}}),
                         test::ArgumentsCaseName());

// The system is held while the device is written, from the first frame to the verdict:
// logind sees one inhibitor for shutdown and sleep that names the port, and none after.
// kestrovan --headless holds the system itself, with --events too (a script's run has
// no station to hold for it).
TEST_F(HeadlessProcessTest, HoldsTheSystemFromTheFirstFrameToTheVerdict) {
    test::LogindMock logind;
    ASSERT_TRUE(logind.ready());
    const std::vector<std::string> extras[] = {{}, {"--events"}};
    // Runs twice, plain and with --events, each time with a fresh device on COM14; the previous
    // iteration's device is destroyed when its unique_ptr leaves scope.
    for (const auto& extra : extras) {
        SCOPED_TRACE(extra.empty() ? "plain" : extra.front());
        sim::SimConfig config = suitedConfig();
        config.timing.flashWriteDelay = 20ms;
        auto device = startDevice(config, 14);
        std::vector<std::string> arguments = {"--port", "COM14"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto run = updater(arguments);
        ASSERT_TRUE(
            device->waitUntil([](const sim::SimStatus& s) { return s.framesReceived >= 3; }, 30s));
        // Read once three frames have arrived: exactly one inhibitor, the one writingHold
        // describes for port 14; after the child exits none may remain.
        const auto during = logind.inhibitors();
        ASSERT_TRUE(during);
        ASSERT_EQ(during->size(), 1u);
        EXPECT_EQ(during->front(), test::writingHold(14));
        EXPECT_EQ(run.wait(60s), 0) << run.standardError();
        const auto after = logind.inhibitors();
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->empty());
        expectProgrammed(*device);
    }
}

TEST_F(HeadlessProcessTest, ASearchAloneHoldsNothing) {
    test::LogindMock logind;
    ASSERT_TRUE(logind.ready());
    sim::Identity deaf = suitedIdentity();
    deaf.pollBytes = {};
    auto device = startDevice(configOf(deaf), 15);
    auto run = updater({"--port", "COM15"});
    // The child only searches; the inhibitor list is polled every 50 ms while it runs and the
    // largest count is kept, an unreadable list counting as empty.
    std::size_t most = 0;
    while (run.running()) {
        most = std::max(most, logind.inhibitors().value_or(std::vector<test::Inhibitor>{}).size());
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(run.wait(60s), 1);
    EXPECT_EQ(most, 0u);
}

// Without a system bus the write goes on; -v says once that nothing holds the system.
TEST_F(HeadlessProcessTest, WithoutASystemBusTheRunGoesOn) {
    test::TempDir nowhere;
    // The system bus address points at a socket path in an empty directory, so no bus can be
    // reached.
    test::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + nowhere.path() + "/none");
    const struct {
        bool verbose;
        std::size_t lines;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        auto device = startDevice(suitedConfig(), 16);
        std::vector<std::string> arguments = {"--port", "COM16"};
        if (c.verbose)
            arguments.push_back("-v");
        auto run = updater(arguments);
        EXPECT_EQ(run.wait(60s), 0) << run.standardError();
        const std::string err = run.standardError();
        std::size_t lines = 0;
        // Counts the matches of "not held" in standard error, searching again from one past each
        // match: exactly one with -v, none without.
        for (auto at = err.find("not held"); at != std::string::npos;
             at = err.find("not held", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << err;
        expectProgrammed(*device);
    }
}

} // namespace
} // namespace kv
