// A port whose other end never falls silent: no poll may go out into the chatter (stale
// bytes must never pass for an acknowledgement), the search must end in "Device not
// Found", and the stop button must work all the while.
#include "tests/faults/fault_run.h"

#include <chrono>
#include <iostream>

namespace kv::test {
namespace {

// Carries a 'V' and a 'K': parsed as a reply, it would identify a device that never
// answered.
constexpr const char* chatterText = "STATUS OK V1.2 T=21C\r\n";

class Chatter : public FaultRun {
  protected:
    void startTalkingDevice() {
        sim::SimConfig config;
        config.script = {identityOf(0x42, 5)};
        config.faults.chatterText = chatterText;
        config.faults.chatterEndless = true;
        freshDevice(std::move(config));
        ASSERT_TRUE(device->waitUntil([](const sim::SimStatus& s) { return s.chattering; }));
    }
};

// The search takes the line for quiet after 20 ms without a byte.
constexpr auto quietGap = std::chrono::milliseconds(20);
// A loaded machine can hold the simulated device back for longer than that: the line
// then really falls quiet and a poll rightly goes out. Such a run says nothing about the
// search, so the case runs again, this many times at most.
constexpr int talkingRunsTried = 3;

TEST_F(Chatter, EndlessChatterEndsInDeviceNotFound) {
    for (int run = 1; run <= talkingRunsTried; ++run) {
        RecordingView view(EditionWindow::A);
        startTalkingDevice();
        const std::int16_t result = searchDevice(progress, view.bar);
        const sim::SimStatus seen = device->status();
        if (seen.longestChatterPause >= quietGap) {
            std::cerr << "run " << run << ": the device fell silent for "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(
                             seen.longestChatterPause)
                             .count()
                      << " ms; running again\n";
            continue;
        }
        EXPECT_EQ(result, searchNotFound);
        EXPECT_EQ(seen.bytesReceived, 0u) << "a poll went out into the chatter";
        EXPECT_EQ(seen.pollsAnswered, 0u);
        const auto status = view.bar.history(1);
        ASSERT_EQ(status.size(), 101u);
        EXPECT_EQ(status[99], "Try 99");
        EXPECT_EQ(status[100], "Device not Found");
        EXPECT_EQ(lastRunOutcome(), RunOutcome::noDevice);
        EXPECT_FALSE(view.busy);
        return;
    }
    GTEST_SKIP() << "the machine held the simulated device back in every run";
}

TEST_F(Chatter, StopWorksWhileTheDeviceTalks) {
    RecordingView view(EditionWindow::A);
    startTalkingDevice();
    int handled = 0;
    onPendingMessages([&handled] {
        if (++handled == 3)
            engine.abortRequested = 1;
    });
    EXPECT_EQ(searchDevice(progress, view.bar), searchStopped);
    EXPECT_EQ(view.verdictText, " User Abort !! ");
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
    EXPECT_LE(view.bar.history(1).size(), 3u) << "the stop ends the search at once";
    EXPECT_EQ(device->status().bytesReceived, 0u);
}

} // namespace
} // namespace kv::test
