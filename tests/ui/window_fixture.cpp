/*
 * Sets up a clean engine for every window test and gives the tests helpers that handle Qt events.
 * Each WindowTest resets the engine state, port table and status views and clears the run outcome.
 * It then routes the engine's pending-messages hook to Qt's event processing, so the engine's
 * waits keep windows responsive. The destructor removes the hook before resetting again.
 * eventually polls a condition while handling events, and whenReady runs an action once from
 * inside the event loop; the stream operators print Qt values in failure messages.
 */
#include "tests/ui/window_fixture.h"

#include "app/saved_settings.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/status_view.h"
#include "platform/pending_messages.h"
#include "serial/port_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <thread>

// The quotes keep empty text and trailing spaces visible in failure output.
std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << '"' << text.toStdString() << '"';
}

std::ostream& operator<<(std::ostream& out, const QColor& colour) {
    return out << colour.name().toStdString();
}

std::ostream& operator<<(std::ostream& out, const QRect& rect) {
    // A rect at 8,8 of size 75 by 25 prints as 8,8 75x25.
    return out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

std::ostream& operator<<(std::ostream& out, const QSize& size) {
    return out << size.width() << 'x' << size.height();
}

std::ostream& operator<<(std::ostream& out, const QPoint& point) {
    return out << point.x() << ',' << point.y();
}

namespace kv::test {
namespace {

// A free function with no state, so its address can be installed as the hook and later cleared
// with nullptr.
void processQtEvents() {
    QCoreApplication::processEvents();
}

} // namespace

WindowTest::WindowTest() {
    resetEngineState();
    resetPortTable();
    clearStatusViews();
    // Each test starts with no recorded outcome, so lastRunOutcome reports only that test's own
    // run.
    setRunOutcome(RunOutcome::none);
    platform::setPendingMessagesHook(&processQtEvents);
}

WindowTest::~WindowTest() {
    // The hook is cleared before the resets, so nothing later calls into event handling this
    // fixture installed.
    platform::setPendingMessagesHook(nullptr);
    resetPortTable();
    clearStatusViews();
}

void WindowTest::saveSetting(Edition edition, const std::string& text) const {
    // Every edition uses the same key "com", told apart by editionSelector, so tests can check
    // that one edition's value leaves the others alone.
    writeSetting("com", text, editionSelector(edition));
}

std::string WindowTest::savedSetting(Edition edition) const {
    return readSetting("com", editionSelector(edition));
}

// The condition is checked before any waiting, so one that already holds returns true at once.
// Once the deadline has passed, the next failing check returns false.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Handles events for at most 5 ms, then sleeps 1 ms so the loop does not spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void whenReady(QObject* context, std::function<bool()> condition, std::function<void()> action) {
    // Parented to context, so the timer is destroyed with it if the condition never holds.
    auto* timer = new QTimer(context);
    // An interval of 0 fires on every event-loop pass. That includes the passes the engine's waits
    // make through the pending-messages hook.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, context,
                     [timer, condition = std::move(condition), action = std::move(action)] {
                         if (!condition())
                             return;
                         // Stopped before action runs, so events handled inside action cannot fire
                         // it a second time. deleteLater is used because the timer is still
                         // emitting its signal.
                         timer->stop();
                         timer->deleteLater();
                         action();
                     });
    timer->start();
}

void saveScreenshot(QWidget& window, const QString& name) {
    // Unless the variable names a folder, nothing is written, so ordinary runs leave no files.
    const QString folder = qEnvironmentVariable("KESTROVAN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace kv::test
