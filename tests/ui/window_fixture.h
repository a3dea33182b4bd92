#pragma once
// What the window tests share: a clean engine, port table and window registry per test,
// temporary settings and port-map folders, the engine's waits handling window events,
// and a way to wait for a window to reach a state.
#include "app/edition.h"
#include "tests/support/temp_dir.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

// Readable failure messages for the Qt values the tests compare.
std::ostream& operator<<(std::ostream& out, const QString& text);
std::ostream& operator<<(std::ostream& out, const QColor& colour);
std::ostream& operator<<(std::ostream& out, const QRect& rect);
std::ostream& operator<<(std::ostream& out, const QSize& size);
std::ostream& operator<<(std::ostream& out, const QPoint& point);

namespace kv::test {

// The colours the windows paint their verdicts, notes and panels in.
inline const QColor red(255, 0, 0);
inline const QColor green(0, 128, 0);
inline const QColor black(0, 0, 0);
inline const QColor white(255, 255, 255);
inline const QColor silver(192, 192, 192);

// Edition texts that select each window, as the build's edition string would.
inline constexpr std::string_view editionTextA = "VUR15.4 00.04";
inline constexpr std::string_view editionTextB = "HVN 1C 01.01.05.01";
inline constexpr std::string_view editionTextC = "QD220 01.02";

class WindowTest : public ::testing::Test {
  protected:
    WindowTest();
    ~WindowTest() override;

    void saveSetting(Edition edition, const std::string& text) const;
    std::string savedSetting(Edition edition) const;

    TempDir settingsDir;
    ScopedEnv settingsEnv{"KESTROVAN_SETTINGS_DIR", settingsDir.path()};
    TempDir portsDir;
    ScopedEnv portsEnv{"KESTROVAN_PORTS_DIR", portsDir.path()};
};

// Handles window events until condition holds; false when the deadline passed first.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(30));

// Runs action once, from inside the event handling of the engine's waits, as soon as
// condition holds (checked on every pass of the event loop).
void whenReady(QObject* context, std::function<bool()> condition, std::function<void()> action);

// Writes the window's picture to $KESTROVAN_SCREENSHOT_DIR/<name>.png when that
// variable is set; the README's pictures are made this way.
void saveScreenshot(QWidget& window, const QString& name);

} // namespace kv::test
