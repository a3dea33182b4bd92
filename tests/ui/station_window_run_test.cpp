// The station's window loop against a real supervisor, workers and simulated device: a
// run whose record cannot be written leaves the window open with the reason, where a
// recorded run lets the event loop end by itself.
#include "station/station_log.h"
#include "station/station_supervisor.h"
#include "tests/station/station_fixture.h"
#include "tests/support/built_programs.h"
#include "ui/station_window.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the loop is watched after the supervisor has ended: the window's own quit
// comes within one period of its timer.
constexpr auto settleTime = 500ms;

class StationWindowRunTest : public test::StationFixture,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(StationWindowRunTest, EventLoopEndsByItselfOnlyWhileTheLogHolds) {
    const bool logBreaks = GetParam();
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto device = startDevice(test::suitedDevice(), 57);
    StationLog log(logPath());
    ASSERT_TRUE(log.check(0));
    if (logBreaks) {
        // Every write from now on finds a full disk.
        ASSERT_EQ(std::remove(logPath().c_str()), 0);
        ASSERT_EQ(symlink("/dev/full", logPath().c_str()), 0);
    }
    ui::StationWindow window;
    StationSupervisor supervisor({test::kestrovanProgram(), {57}, {57}, true}, log, window);
    QTimer supervisorTimer;
    ui::driveStationFromWindow(window, supervisor, supervisorTimer);

    bool endedByTest = false;
    std::optional<Clock::time_point> supervisorEndedAt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (supervisorTimer.isActive())
            return;
        if (!supervisorEndedAt)
            supervisorEndedAt = Clock::now();
        else if (Clock::now() - *supervisorEndedAt > settleTime) {
            endedByTest = true;
            QApplication::exit(0);
        }
    });
    watch.start(20);
    QTimer::singleShot(120s, &window, [&] {
        ADD_FAILURE() << "the station did not end";
        QApplication::exit(0);
    });
    QApplication::exec();

    EXPECT_EQ(endedByTest, logBreaks) << "the window stays open exactly when the log broke";
    const std::string message = window.Label3->text().toStdString();
    if (logBreaks)
        EXPECT_NE(message.find("cannot write the log"), std::string::npos) << message;
    else
        EXPECT_EQ(message, "");
}

INSTANTIATE_TEST_SUITE_P(Log, StationWindowRunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Breaks" : "Holds";
                         });

} // namespace
} // namespace kv
