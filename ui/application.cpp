#include "ui/application.h"

#include "engine/device_search.h"
#include "platform/message_box.h"
#include "platform/pending_messages.h"
#include "ui/edition_a_window.h"
#include "ui/edition_b_window.h"
#include "ui/edition_c_window.h"
#include "ui/info_window.h"
#include "ui/port_dialog.h"
#include "ui/version_window.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>
#include <string_view>

namespace kv {
namespace {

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

// An exception must not cross Qt's event loop: it is shown as the application's
// exception display does, and the program carries on.
class KestrovanApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            platform::showMessageBox(error.what(), "", platform::mbOk);
        } catch (...) {
            platform::showMessageBox("", "", platform::mbOk);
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

struct Windows {
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
};

// A port confirmed in the dialog is opened at once, except during a run of the main
// window, which applies it when the run has ended.
template <typename MainWindow> void wirePortDialog(MainWindow& window, TForm3& dialog) {
    dialog.setPortChangedAction(&ensurePortOpen);
    dialog.setRunInProgressCheck([&window] { return window.runs().running(); });
    window.runs().setRunEndedAction([&dialog] { dialog.applyPendingPortChoice(); });
}

// The windows in their creation order: the edition's main window first, then the
// edition A window (hidden in editions B and C), the never-shown information window,
// the port dialog and the version window. Returns the main window.
QMainWindow* createWindows(Windows& windows, Edition edition, std::string_view editionText) {
    if (edition == Edition::B)
        windows.form5 = std::make_unique<TForm5>(editionText);
    else if (edition == Edition::C)
        windows.form6 = std::make_unique<TForm6>(editionText);
    windows.form1 = std::make_unique<TForm1>(editionText, edition == Edition::A);
    windows.form2 = std::make_unique<TForm2>();
    windows.form3 = std::make_unique<TForm3>();
    windows.form4 = std::make_unique<TForm4>();
    if (windows.form5) {
        wirePortDialog(*windows.form5, *windows.form3);
        windows.form5->setPortDialog(windows.form3.get());
        return windows.form5.get();
    }
    if (windows.form6) {
        wirePortDialog(*windows.form6, *windows.form3);
        windows.form6->setPortDialog(windows.form3.get());
        return windows.form6.get();
    }
    wirePortDialog(*windows.form1, *windows.form3);
    windows.form1->setCompanions(windows.form3.get(), windows.form4.get());
    return windows.form1.get();
}

} // namespace

int reportAlreadyRunning(int& argc, char** argv, bool withDisplay) {
    std::unique_ptr<QApplication> application;
    if (withDisplay) {
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationDisplayName(QString());
        platform::setMessageBoxHook(&qtMessageBox);
    }
    platform::showMessageBox("Already in progress", buildTitleText(),
                             platform::mbOk | platform::mbTopmost);
    platform::setMessageBoxHook(nullptr);
    return 0;
}

int runWindowedProgram(int& argc, char** argv, Edition edition, bool boxesOnScreen) {
    KestrovanApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    if (boxesOnScreen)
        platform::setMessageBoxHook(&qtMessageBox);
    platform::setPendingMessagesHook(&processQtEvents);

    Windows windows;
    QMainWindow* mainWindow = nullptr;
    try {
        mainWindow = createWindows(windows, edition, getEditionText());
    } catch (const std::exception& error) {
        platform::showMessageBox(error.what(), "", platform::mbOk);
        return 0;
    }

    QuitWithMainWindow quitWithMainWindow(mainWindow);
    mainWindow->show();
    application.exec();
    platform::setPendingMessagesHook(nullptr);
    platform::setMessageBoxHook(nullptr);
    return 0;
}

} // namespace kv
