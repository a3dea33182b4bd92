#pragma once
// A form's window drawn with Win32: a top-level window built from the form's
// description, its controls as native child windows, its menu bar, and the user's
// actions handed to the form's handlers (FormEvents). No handler logic lives here.
#include "forms/form_events.h"
#include "ui/win32/native_control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv::ui::win32 {

class FormWindow : public forms::WindowSurface {
  public:
    // mainWindow: closing it ends the message loop; any other window only hides. A window
    // with an owner stays in front of it and has no task-bar button of its own; unless it
    // is the main window (owned by the application window) or its form places it, it is
    // shown over its owner the first time.
    FormWindow(const forms::FormDescription& description, bool mainWindow, HWND owner = nullptr);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The form's handlers; until set, the window's actions go nowhere.
    void setEvents(forms::FormEvents& events) { events_ = &events; }
    HWND handle() const { return handle_; }
    // The program's main window while it exists: the owner of every message box, so a box
    // stays with the program even when another program is in front.
    static HWND mainHandle() { return mainHandle_; }
    // What a forced end of the session does before the system ends the process (the
    // main window only). While the system is held (platform/system_hold.h) the window
    // refuses the session's end when asked.
    void setSessionEndHandler(std::function<void()> handler) { sessionEnd_ = std::move(handler); }

    forms::Control& control(std::string_view name) override;
    ProgressControl& progressBar(std::string_view name) override;
    StatusBarControl& statusBar(std::string_view name) override;
    forms::ListControl& list(std::string_view name) override;
    forms::TableControl& table(std::string_view name) override;

    void setWindowCaption(std::string_view text) override;
    std::string windowCaption() const override;
    void setApplicationTitle(std::string_view text) override;
    void showWindow() override;
    void closeWindow() override;
    bool windowVisible() const override;
    forms::Point windowPlace() const override;
    void moveWindow(forms::Point place) override;
    void setToolWindow(bool tool) override;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void command(int id, int code);
    void close();
    void cancel();
    void dropFiles(HDROP drop);
    void openHandedFiles();
    // Tab: the next control that takes the keyboard, in the form's creation order.
    void moveFocus(bool backward);
    void restoreFocus();
    LRESULT defaultButtonId();
    void placeOverOwner();
    void showApplication();
    // The control that has the keyboard focus, or holds the window that has it.
    NativeControl* focusHolder();
    void changeDpi(int dpi, const RECT& suggested);
    void keepFrameSize(MINMAXINFO& limits) const;
    NativeControl& find(std::string_view name);
    NativeControl* byHandle(HWND control);
    void buildControls();
    void buildMenu();

    const forms::FormDescription& description_;
    bool mainWindow_;
    HWND owner_;
    HWND handle_ = nullptr;
    // The control that had the keyboard when the window was last left; it gets it back.
    HWND lastFocus_ = nullptr;
    std::function<void()> sessionEnd_;
    static inline HWND mainHandle_ = nullptr;
    bool placed_ = false;
    int dpi_ = 96;
    // The frame's size at the window's dpi; none until the window has its first.
    SIZE frame_{};
    forms::FormEvents* events_ = nullptr;
    std::vector<std::unique_ptr<NativeControl>> controls_;
    // Files a second start handed over, until the posted message opens them.
    std::vector<std::string> handedFiles_;
};

} // namespace kv::ui::win32
