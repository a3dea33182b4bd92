#pragma once
// The window that carries the program's task-bar button. Windows gives a button to each
// visible top-level window that has no owner, with the window's caption as its text; the
// form windows all have this window as their first owner, so the one button shows the
// application title (the edition text) while the main window keeps its long caption.
// The window has no size and is never seen; what the task bar asks of it, it passes on:
// coming in front activates the form window used last, minimising hides the form
// windows until the button restores them, and closing asks the main window to close.
#include <windows.h>

#include <vector>

namespace kv::ui::win32 {

class ApplicationWindow {
  public:
    ApplicationWindow();
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    HWND handle() const { return handle_; }
    // The window the task bar's close and activation reach.
    void setMainWindow(HWND main) { main_ = main; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void minimise();
    void restore();
    void activateFormWindow();

    HWND handle_ = nullptr;
    HWND main_ = nullptr;
    // The form windows that were visible when the program was minimised.
    std::vector<HWND> hidden_;
};

// The application window that owns this form window, first or through other windows; none
// for a window made without one, which then has a task-bar button of its own.
HWND applicationWindowOf(HWND window);

} // namespace kv::ui::win32
