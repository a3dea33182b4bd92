/*
 * Starts the program's Qt side, either as one message box with no windows or as the full windowed
 * run. runWindowedProgram makes the application object that keeps handler exceptions out of the
 * event loop, installs the Qt message-box and pending-message hooks, builds the edition's windows
 * and runs the event loop. On the normal return, and when window creation fails, it clears both
 * hooks again. QuitWithMainWindow takes over quitting by watching the main window's close, and a
 * HandOverReceiver is made only when the caller holds the guard.
 */
#include "ui/application.h"

#include "app/edition.h"
#include "app/firmware_choice.h"
#include "app/system_hold_watch.h"
#include "forms/firmware_opening.h"
#include "platform/message_box.h"
#include "platform/pending_messages.h"
#include "ui/exception_display.h"
#include "ui/qt/hand_over_receiver.h"
#include "ui/qt/session_end_refusal.h"
#include "ui/qt/window_set.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

namespace kv {
namespace {

// Only mbTopmost is read from flags. The box offers just Ok, so every call returns idOk.
int qtMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption.c_str()),
                    QString::fromLatin1(text.c_str()), QMessageBox::Ok);
    if (flags & platform::mbTopmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return platform::idOk;
}

void processQtEvents() {
    QCoreApplication::processEvents();
}

constexpr int exitWindowCreationFailed = 1;

// An exception must not cross Qt's event loop: it is shown as the application's
// exception display does, and the program carries on.
class KestrovanApplication : public QApplication {
  public:
    using QApplication::QApplication;

    // Any exception from a handler stops here. After it is shown, false reports the event as not
    // handled.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ui::showException(std::current_exception());
        }
        return false;
    }
};

// Qt would only quit when the last window closes; the program ends with its main window
// even when the Setup or version window is still open.
class QuitWithMainWindow : public QObject {
  public:
    explicit QuitWithMainWindow(QWidget* mainWindow) : mainWindow_(mainWindow) {
        mainWindow_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mainWindow_ && event->type() == QEvent::Close) {
            // Queued so the check runs after the window has handled the close. If a handler
            // refused the close, the window is still visible and nothing quits.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!mainWindow_->isVisible())
                        QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QWidget* mainWindow_;
};

// Nothing of this process is on screen: the box comes to the front on its own.
void showLoneBox(int& argc, char** argv, bool withDisplay, const std::string& text) {
    std::unique_ptr<QApplication> application;
    // The QApplication must exist before the Qt hook can show a box, and it lives until this
    // function returns.
    if (withDisplay) {
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationDisplayName(QString());
        platform::setMessageBoxHook(&qtMessageBox);
    }
    platform::showMessageBox(text, buildTitleText(), platform::mbOk | platform::mbTopmost);
    // Cleared while application still exists, so no later box reaches Qt after it is gone.
    platform::setMessageBoxHook(nullptr);
}

} // namespace

int reportAlreadyRunning(int& argc, char** argv, bool withDisplay) {
    showLoneBox(argc, argv, withDisplay, "Already in progress");
    return 0;
}

void showBoxWithoutWindows(int& argc, char** argv, bool withDisplay, const std::string& text) {
    showLoneBox(argc, argv, withDisplay, text);
}

int runWindowedProgram(int& argc, char** argv, Edition edition, bool boxesOnScreen,
                       bool holdsGuard) {
    KestrovanApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    if (boxesOnScreen)
        platform::setMessageBoxHook(&qtMessageBox);
    platform::setPendingMessagesHook(&processQtEvents);
    ui::refuseSessionEndWhileHeld(application);
    // systemHold lives through the whole event loop, until runWindowedProgram returns.
    const SystemHoldWatch systemHold;
    if (const auto firmware = commandLineFirmwareFile())
        forms::openFirmwareAtStart(*firmware, buildTitleText());

    WindowSet windows;
    QMainWindow* mainWindow = nullptr;
    try {
        mainWindow = createWindows(windows, edition, getEditionText());
    } catch (...) {
        // The message loop has not started: without its windows the program ends.
        ui::showException(std::current_exception());
        platform::setPendingMessagesHook(nullptr);
        platform::setMessageBoxHook(nullptr);
        return exitWindowCreationFailed;
    }

    // Made only once the main window exists, since it filters that window's events.
    QuitWithMainWindow quitWithMainWindow(mainWindow);
    std::unique_ptr<ui::HandOverReceiver> handOver;
    if (holdsGuard)
        handOver = std::make_unique<ui::HandOverReceiver>(*mainWindow, windowGuardName);
    mainWindow->show();
    // The exit code is 0 whatever exec returns.
    application.exec();
    platform::setPendingMessagesHook(nullptr);
    platform::setMessageBoxHook(nullptr);
    return 0;
}

} // namespace kv
