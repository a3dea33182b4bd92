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

// How the station's one run ends: recorded, with a log that cannot be written, or with
// a worker that refuses the firmware package it was handed.
enum class RunEnd { logHolds, logBreaks, packageRefused };

class StationWindowRunTest : public test::StationFixture,
                             public ::testing::WithParamInterface<RunEnd> {};

// The window stays open whenever its message must stay in front of the operator.
TEST_P(StationWindowRunTest, EventLoopEndsByItselfOnlyWhileTheLogHolds) {
    const bool logBreaks = GetParam() == RunEnd::logBreaks;
    const bool refused = GetParam() == RunEnd::packageRefused;
    test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
    auto device = startDevice(test::suitedDevice(), 57);
    StationLog log(logPath());
    ASSERT_TRUE(log.check(0));
    if (logBreaks) {
        // Every write from now on finds a full disk.
        ASSERT_EQ(std::remove(logPath().c_str()), 0);
        ASSERT_EQ(symlink("/dev/full", logPath().c_str()), 0);
    }
    StationSetup setup{test::kestrovanProgram(), {57}, {57}, true};
    const std::string package = logs.path() + "/release.kvfw";
    if (refused) {
        std::FILE* junk = std::fopen(package.c_str(), "wb");
        ASSERT_NE(junk, nullptr);
        std::fputs("no package", junk);
        std::fclose(junk);
        setup.firmwareFile = package;
        setup.firmwareName = package;
    }
    ui::StationWindow window;
    StationSupervisor supervisor(setup, log, window);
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

    EXPECT_EQ(endedByTest, logBreaks || refused)
        << "the window stays open exactly when the log broke or the package was refused";
    const std::string message = window.Label3->text().toStdString();
    if (logBreaks)
        EXPECT_NE(message.find("cannot write the log"), std::string::npos) << message;
    else if (refused)
        EXPECT_NE(message.find(package + ": the firmware package is refused"), std::string::npos)
            << message;
    else
        EXPECT_EQ(message, "");
}

INSTANTIATE_TEST_SUITE_P(Log, StationWindowRunTest,
                         ::testing::Values(RunEnd::logHolds, RunEnd::logBreaks,
                                           RunEnd::packageRefused),
                         [](const ::testing::TestParamInfo<RunEnd>& info) {
                             return info.param == RunEnd::logHolds    ? "Holds"
                                    : info.param == RunEnd::logBreaks ? "Breaks"
                                                                      : "PackageRefused";
                         });

} // namespace
} // namespace kv
