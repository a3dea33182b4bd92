// The windowed program on Windows: Win32 windows drawn from the forms' descriptions,
// message boxes as MessageBoxW, and the engine's waits served by the message loop.
#include "ui/windowed_start.h"

#include "app/command_line.h"
#include "app/edition.h"
#include "app/firmware_choice.h"
#include "app/program_options.h"
#include "app/system_hold_watch.h"
#include "engine/engine_state.h"
#include "forms/firmware_opening.h"
#include "platform/file_path.h"
#include "platform/instance.h"
#include "platform/message_box.h"
#include "platform/pending_messages.h"
#include "platform/system_hold.h"
#include "ui/exception_display.h"
#include "ui/win32/hand_over.h"
#include "ui/win32/held_values.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/native_text.h"
#include "ui/win32/station_window_run.h"
#include "ui/win32/window_set.h"

// After windows.h, which window_set.h includes.
#include <commctrl.h>
#include <exception>
#include <memory>

namespace kv {
namespace {

constexpr int exitWindowCreationFailed = 1;

// Owned by the main window (before it exists, by the window in front), so it stays with
// the program's windows. The box's own loop does not show the values the controls hold:
// they are shown before it.
int nativeMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    ui::win32::showHeldValues();
    const HWND main = ui::win32::FormWindow::mainHandle();
    MessageBoxW(main ? main : GetActiveWindow(), ui::win32::wideOfLatin1(text).c_str(),
                ui::win32::wideOfLatin1(caption).c_str(), MB_OK | (flags & MB_TOPMOST));
    return platform::idOk;
}

} // namespace

// The console program (kestrovan.com, which a command prompt runs and waits for) runs
// the station with the terminal view; the windowed one shows the station's window. Both
// are linked from the same objects: the image's own header tells them apart.
bool windowedProgramShowsStation() {
    const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return headers->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

int startWindowedProgram(int&, char**) {
    platform::setMessageBoxHook(&nativeMessageBox);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // The station takes the single-instance lock of its ports itself, once its checks are
    // made.
    const auto parsed = parseProgramOptions(commandLineArguments());
    if (parsed.options && parsed.options->mode == ProgramMode::station) {
        int code = exitWindowCreationFailed;
        try {
            code = ui::win32::runStationWindow(*parsed.options);
        } catch (...) {
            ui::showException(std::current_exception());
        }
        platform::setMessageBoxHook(nullptr);
        return code;
    }
    platform::InstanceGuard guard("KESTROVAN.MUTEX");
    if (guard.state() == platform::InstanceState::alreadyRunning) {
        // A file opened while the window runs goes to that window; a plain second start,
        // or a window that takes no file, gets the box.
        if (parsed.options && parsed.options->firmwareFile &&
            ui::win32::handOverToRunningWindow(
                platform::absolutePath(*parsed.options->firmwareFile)))
            return 0;
        platform::showMessageBox("Already in progress", buildTitleText(),
                                 platform::mbOk | platform::mbTopmost);
        return 0;
    }
    platform::setPendingMessagesHook(&ui::win32::processPendingMessages);
    if (const auto firmware = commandLineFirmwareFile())
        forms::openFirmwareAtStart(*firmware, buildTitleText());
    std::unique_ptr<ui::win32::WindowSet> windows;
    try {
        windows = std::make_unique<ui::win32::WindowSet>(decideEdition(getEditionString()),
                                                         getEditionText());
    } catch (...) {
        // The message loop has not started: without its windows the program ends.
        ui::showException(std::current_exception());
        platform::setPendingMessagesHook(nullptr);
        return exitWindowCreationFailed;
    }
    const SystemHoldWatch systemHold;
    ui::win32::FormWindow& window = windows->mainWindow();
    platform::setHoldWindow(reinterpret_cast<std::uintptr_t>(window.handle()));
    window.setSessionEndHandler([] { requestStop(); });
    window.showWindow();
    const int code = ui::win32::runMessageLoop();
    platform::setHoldWindow(0);
    platform::setPendingMessagesHook(nullptr);
    platform::setMessageBoxHook(nullptr);
    windows.reset();
    guard.release();
    return code;
}

} // namespace kv
