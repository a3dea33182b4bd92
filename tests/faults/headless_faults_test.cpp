// The fault matrix as a user meets it: whole kestrovan processes in headless mode, the
// build's own sample images, a simulated device whose adapter is pulled, and a second
// program holding the port. Every failure must end with a non-zero exit.
#include "payload/payload_catalogue.h"
#include "payload/program_scrambling.h"
#include "sim/simulated_device.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace kv {
namespace {

using namespace std::chrono_literals;

using test::SampleImage;
using test::sample16Bit;
using test::sampleK80;
using test::suitedIdentity;

const PayloadImage& slotOf(const SampleImage& sample) {
    buildPayloadCatalogue();
    return payloadCatalogue[0][sample.column];
}

sim::SimConfig configFor(const sim::Identity& identity) {
    sim::SimConfig config;
    config.script = {identity};
    return config;
}

// Frames of a complete update of a sample: 0xCC, its blocks, "Fix Program".
std::size_t framesOfUpdate(const SampleImage& sample) {
    const std::size_t blockBytes =
        static_cast<std::size_t>(blockGeometryOfColumn(sample.column).blockSize);
    return 1 +
           (static_cast<std::size_t>(slotOf(sample).programLength) + blockBytes - 1) / blockBytes +
           1;
}

bool holdsSample(const sim::SimulatedDevice& device, const SampleImage& sample) {
    return test::holdsSample(device.programMemory(), sample);
}

class HeadlessFaults : public ::testing::Test {
  protected:
    std::map<std::string, std::string> environment(const test::TempDir& runtimeDir) const {
        return {{"KESTROVAN_PORTS_DIR", ports.path()},
                {"KESTROVAN_SETTINGS_DIR", settings.path()},
                {"KESTROVAN_RUNTIME_DIR", runtimeDir.path()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""}};
    }

    std::unique_ptr<sim::SimulatedDevice> startDevice(sim::SimConfig config, int comNumber) {
        test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
        auto device = std::make_unique<sim::SimulatedDevice>(std::move(config));
        EXPECT_EQ(device->start(comNumber), sim::StartResult::Ok);
        return device;
    }

    test::ChildProcess updater(int comNumber, const test::TempDir& runtimeDir) const {
        return test::ChildProcess(test::kestrovanProgram(),
                                  {"--headless", "--port", "COM" + std::to_string(comNumber)},
                                  environment(runtimeDir));
    }
    test::ChildProcess updater(int comNumber) const { return updater(comNumber, runtime); }

    test::TempDir ports;
    test::TempDir settings;
    test::TempDir runtime;
};

TEST_F(HeadlessFaults, PulledAdapterExitsNonZeroAndTheNextRunProgramsTheDevice) {
    constexpr int com = 21;
    int points = 0;
    int recovered = 0;
    for (const SampleImage& sample : {sample16Bit, sampleK80}) {
        const std::size_t frames = framesOfUpdate(sample);
        // The first data block lost, the second, one in the middle, the last data block,
        // "Fix Program".
        for (const std::size_t answered :
             {std::size_t{1}, std::size_t{2}, frames / 2, frames - 2, frames - 1}) {
            SCOPED_TRACE(sample.name + ", link lost after frame " + std::to_string(answered));
            ++points;
            sim::SimConfig config = configFor(suitedIdentity(sample));
            config.faults.dropLinkAfterFrames = static_cast<unsigned>(answered);
            config.faults.replugAfter = 30ms;
            auto device = startDevice(config, com);

            auto cut = updater(com);
            EXPECT_EQ(cut.wait(60s), 1);
            EXPECT_NE(cut.standardOutput().find("not Response"), std::string::npos)
                << cut.standardOutput();
            EXPECT_EQ(device->frameLog().size(), answered);
            EXPECT_TRUE(device->safetyRecord().empty());

            ASSERT_TRUE(
                device->waitUntil([](const sim::SimStatus& s) { return s.linkGeneration == 2; }));
            auto again = updater(com);
            const int exit = again.wait(60s);
            EXPECT_EQ(exit, 0) << again.standardOutput();
            EXPECT_TRUE(device->safetyRecord().empty());
            const bool holds = holdsSample(*device, sample);
            EXPECT_TRUE(exit != 0 || holds) << "success over an incomplete image";
            if (exit == 0 && holds)
                ++recovered;
        }
    }
    std::printf("headless: link lost at %d points; %d recovered on the next run\n", points,
                recovered);
    EXPECT_EQ(recovered, points);
}

TEST_F(HeadlessFaults, AdapterThatStaysAwaySaysWhyOnTheNextRun) {
    constexpr int com = 22;
    sim::SimConfig config = configFor(suitedIdentity(sample16Bit));
    config.faults.dropLinkAfterFrames = 3;
    auto device = startDevice(config, com);
    auto cut = updater(com);
    EXPECT_EQ(cut.wait(60s), 1);
    ASSERT_TRUE(device->waitUntil([](const sim::SimStatus& s) { return !s.linkUp; }));

    auto next = updater(com);
    EXPECT_EQ(next.wait(30s), 1);
    EXPECT_NE(next.standardOutput().find("Invalid Port Com"), std::string::npos)
        << next.standardOutput();
    EXPECT_NE(next.standardError().find("missing: no such device"), std::string::npos)
        << next.standardError();
}

TEST_F(HeadlessFaults, SecondUpdaterOnTheSamePortIsRefused) {
    // Both run as the same user (root in the test containers, where TIOCEXCL does not
    // stop a second open): the lock on the device is what keeps the second one out. Two
    // runtime folders, so the single-instance guard does not end the second one first.
    constexpr int com = 23;
    sim::Identity deaf = suitedIdentity(sample16Bit);
    deaf.pollBytes = {};
    auto device = startDevice(configFor(deaf), com);
    auto first = updater(com);
    ASSERT_TRUE(device->waitUntil([](const sim::SimStatus& s) { return s.bytesReceived > 0; }, 30s))
        << "the first updater is polling";

    test::TempDir otherRuntime;
    auto second = updater(com, otherRuntime);
    EXPECT_EQ(second.wait(30s), 1);
    EXPECT_NE(second.standardOutput().find("Invalid Port Com"), std::string::npos)
        << second.standardOutput();
    EXPECT_NE(second.standardError().find("busy: another program holds the port"),
              std::string::npos)
        << second.standardError();
    EXPECT_TRUE(first.running()) << "the holder is not disturbed";

    first.signal(SIGINT);
    EXPECT_EQ(first.wait(30s), 1);
    EXPECT_NE(first.standardOutput().find("User Abort !!"), std::string::npos)
        << first.standardOutput();
}

} // namespace
} // namespace kv
