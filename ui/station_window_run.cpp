#include "app/edition.h"
#include "forms/latin1_text.h"
#include "platform/display.h"
#include "station/station_run.h"
#include "ui/application.h"
#include "ui/qt/session_end_refusal.h"
#include "ui/qt/window_set.h"
#include "ui/station_window.h"

#include <QApplication>
#include <QTimer>

namespace kv::ui {
namespace {

// How often the window's event loop lets the supervisor read its workers' events.
constexpr int supervisorPeriodMs = 20;

} // namespace

void driveStationFromWindow(StationWindow& window, StationSupervisor& supervisor, QTimer& timer) {
    QObject::connect(&timer, &QTimer::timeout, &window, [&window, &supervisor, &timer] {
        if (window.form().supervise(supervisor))
            return;
        timer.stop();
        // A window never shown is not closed by the form; the loop ends all the same.
        if (!supervisor.messageMustStay())
            QApplication::quit();
    });
    timer.start(supervisorPeriodMs);
}

int runStationWindow(int& argc, char** argv, const ProgramOptions& options) {
    StationRefusal refusal;
    const auto station = prepareStation(options, buildTitleText(), refusal);
    if (!station) {
        // Started from a menu, the station has no terminal for its reason.
        showBoxWithoutWindows(argc, argv, platform::displayKind() == platform::DisplayKind::screen,
                              forms::latin1OfUtf8(refusal.reason));
        return refusal.exitCode;
    }
    QApplication application(argc, argv);
    refuseSessionEndWhileHeld(application);
    WindowSet windows;
    StationWindow& window = createStationWindow(windows);
    StationInterrupts interrupts;
    StationSupervisor supervisor(station->setup, *station->log, window);
    window.setStopHandler([&supervisor] { supervisor.requestStop(); });
    QTimer timer;
    driveStationFromWindow(window, supervisor, timer);
    window.show();
    QApplication::exec();
    finishRecords(*station);
    return supervisor.exitStatus();
}

} // namespace kv::ui
