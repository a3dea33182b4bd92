#pragma once
// The Qt renderer of a form: a window (a QMainWindow with a menu, or a QDialog) whose
// controls are built from the form's description, carrying the form's control names as
// object names, and which implements the control surface over them. Events of the
// controls and of the window go to the form's handlers (setEvents); the window holds no
// handler logic of its own.
#include "forms/control_surface.h"
#include "forms/form_description.h"
#include "forms/form_events.h"
#include "ui/qt/qt_control.h"

#include <QDialog>
#include <QMainWindow>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kv::ui {

QString fromLatin1(std::string_view text);

// Shows a modeless window, or, when it is open already, brings it in front of the main
// window and gives it the keyboard.
void showRaised(QWidget& window);

// The controls of one rendered form, by name.
class RenderedControls {
  public:
    // Builds the description's controls into client (their parent, unless the
    // description names another control as theirs) and wires their events to events.
    void build(const forms::FormDescription& form, QWidget& client, forms::FormEvents*& events);

    QtControl& control(std::string_view name);
    forms::ListControl& list(std::string_view name);
    forms::TableControl& table(std::string_view name);
    QWidget& widget(std::string_view name) { return control(name).widget(); }

  private:
    std::map<std::string, std::unique_ptr<QtControl>, std::less<>> controls_;
    std::map<std::string, std::unique_ptr<forms::ListControl>, std::less<>> lists_;
    std::map<std::string, std::unique_ptr<forms::TableControl>, std::less<>> tables_;
};

template <typename Frame> class FormWindow : public Frame, public forms::WindowSurface {
  public:
    explicit FormWindow(const forms::FormDescription& form, QWidget* parent = nullptr);

    // This window as the surface its form's handlers work on.
    forms::WindowSurface& surface() { return *this; }

    // The handlers that receive this window's events; nothing before they exist.
    void setEvents(forms::FormEvents* events) { events_ = events; }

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

    // The rendered widget of a control, for the window's own wiring and for tests.
    template <typename Widget> Widget* widget(std::string_view name) {
        return static_cast<Widget*>(&controls_.widget(name));
    }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A firmware package file dragged from a file manager onto an edition's window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // A main window's menu bar.
    void buildMenu(const forms::FormDescription& form);

    RenderedControls controls_;
    forms::FormEvents* events_ = nullptr;
};

using MainFormWindow = FormWindow<QMainWindow>;
using DialogFormWindow = FormWindow<QDialog>;

extern template class FormWindow<QMainWindow>;
extern template class FormWindow<QDialog>;

} // namespace kv::ui
