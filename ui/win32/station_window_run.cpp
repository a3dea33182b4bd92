#include "ui/win32/station_window_run.h"

#include "app/edition.h"
#include "forms/latin1_text.h"
#include "platform/message_box.h"
#include "platform/system_hold.h"
#include "station/station_run.h"
#include "ui/exception_display.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/window_set.h"

#include <exception>

namespace kv::ui::win32 {
namespace {

// Windows ends a program about 5 s after its session ended; the station's stop takes
// most of that.
constexpr std::chrono::milliseconds sessionEndWait{4500};

// How often the message loop lets the supervisor read its workers' events, as the Qt
// window's timer does.
constexpr UINT supervisorPeriodMs = 20;

struct DrivenStation {
    forms::StationForm& form;
    StationSupervisor& supervisor;
    UINT_PTR timer = 0;
};

// A thread timer's procedure has no room for its object: the one station of the process.
DrivenStation* drivenStation = nullptr;

// The message loop dispatches the timer's message here whenever it has nothing more
// urgent to do; once the supervisor has ended the timer stops.
void CALLBACK superviseStation(HWND, UINT, UINT_PTR, DWORD) {
    DrivenStation* station = drivenStation;
    if (!station)
        return;
    try {
        if (station->form.supervise(station->supervisor))
            return;
    } catch (...) {
        // The box's own loop would run this timer again: a fault that repeats would open
        // a box every turn. The station waits until the box is closed.
        KillTimer(nullptr, station->timer);
        ui::showException(std::current_exception());
        station->timer = SetTimer(nullptr, 0, supervisorPeriodMs, &superviseStation);
        return;
    }
    KillTimer(nullptr, station->timer);
    drivenStation = nullptr;
}

} // namespace

int runStationWindow(const ProgramOptions& options) {
    StationRefusal refusal;
    const auto station = prepareStation(options, buildTitleText(), refusal);
    if (!station) {
        // Started from the Start menu, the station has no console for its reason.
        platform::showMessageBox(forms::latin1OfUtf8(refusal.reason), buildTitleText(),
                                 platform::mbOk | platform::mbTopmost);
        return refusal.exitCode;
    }
    WindowSet windows;
    forms::StationForm& form = windows.makeStationWindow();
    StationInterrupts interrupts;
    StationSupervisor supervisor(station->setup, *station->log, form);
    form.setStopHandler([&supervisor] { supervisor.requestStop(); });
    DrivenStation driven{form, supervisor};
    drivenStation = &driven;
    driven.timer = SetTimer(nullptr, 0, supervisorPeriodMs, &superviseStation);
    FormWindow& window = windows.mainWindow();
    platform::setHoldWindow(reinterpret_cast<std::uintptr_t>(window.handle()));
    // The timer's next turn finds the station ended and closes the window.
    window.setSessionEndHandler([&supervisor] { stopStationWithin(supervisor, sessionEndWait); });
    window.showWindow();
    runMessageLoop();
    platform::setHoldWindow(0);
    if (drivenStation) {
        KillTimer(nullptr, driven.timer);
        drivenStation = nullptr;
    }
    finishRecords(*station);
    return supervisor.exitStatus();
}

} // namespace kv::ui::win32
