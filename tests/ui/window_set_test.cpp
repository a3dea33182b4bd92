// The windows of each edition as start-up creates them, and the port dialog wired to the
// main window's runs.
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "platform/devices.h"
#include "sim/simulated_device.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt/window_set.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <functional>

namespace kv::test {
namespace {

using WindowSetTest = WindowTest;

// For each edition, createWindows returns that edition's main window and also builds form1 to
// form4. form5 and form6 exist only for their own edition. In editions B and C, form1 stays hidden
// and carries the title RELEASE.
TEST_F(WindowSetTest, EachEditionGetsItsMainWindowAndAHiddenEditionAWindow) {
    struct Case {
        Edition edition;
        std::string_view text;
        const char* mainWindow;
        EditionWindow active;
    };
    const Case cases[] = {{Edition::A, editionTextA, "TForm1", EditionWindow::A},
                          {Edition::B, editionTextB, "TForm5", EditionWindow::B},
                          {Edition::C, editionTextC, "TForm6", EditionWindow::C}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainWindow);
        // A fresh WindowSet per case, so the previous case's windows are gone before the next
        // edition's are built.
        WindowSet windows;
        QMainWindow* main = createWindows(windows, c.edition, c.text);
        // Shown so that isVisible reflects the main window, while every other window must stay
        // hidden.
        main->show();
        EXPECT_EQ(main->objectName(), c.mainWindow);
        EXPECT_EQ(activeEdition(), c.active);
        EXPECT_EQ(windows.form5 != nullptr, c.edition == Edition::B);
        EXPECT_EQ(windows.form6 != nullptr, c.edition == Edition::C);
        ASSERT_TRUE(windows.form1 && windows.form2 && windows.form3 && windows.form4);
        EXPECT_EQ(windows.form1->isVisible(), c.edition == Edition::A);
        EXPECT_EQ(windows.form1->windowTitle() == "RELEASE", c.edition != Edition::A);
        EXPECT_FALSE(windows.form2->isVisible());
        EXPECT_FALSE(windows.form3->isVisible());
        EXPECT_FALSE(windows.form4->isVisible());
    }
}

// Asking again for a window that is open already brings it in front of the main window.
TEST_F(WindowSetTest, AnOpenDialogAskedForAgainComesToTheFront) {
    struct Case {
        Edition edition;
        std::string_view text;
        const char* menuItem;
    };
    const Case cases[] = {{Edition::A, editionTextA, "S1"},
                          {Edition::B, editionTextB, "SerialPort1"},
                          {Edition::C, editionTextC, "ChangePort1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuItem);
        WindowSet windows;
        QMainWindow* main = createWindows(windows, c.edition, c.text);
        main->show();
        auto* askForPort = main->findChild<QAction*>(c.menuItem);
        ASSERT_NE(askForPort, nullptr);
        // Opens the dialog, moves activation back to the main window, then asks again. The second
        // request must reactivate the dialog that is already open. eventually is needed because
        // activation changes arrive as events.
        const auto comesToFront = [&](QWidget& dialog, const std::function<void()>& ask) {
            ask();
            ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == &dialog; }));
            main->activateWindow();
            ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == main; }));
            ask();
            EXPECT_TRUE(eventually([&] { return QApplication::activeWindow() == &dialog; }));
        };
        comesToFront(*windows.form3, [&] { askForPort->trigger(); });
        // Hidden before the next check, so in edition A only form4 is being brought forward.
        windows.form3->hide();
        // Only edition A opens form4 from the edition label's double-click handler.
        if (c.edition == Edition::A)
            comesToFront(*windows.form4, [&] { windows.form1->Label1DblClick(); });
    }
}

// Saved value 8 is COM9, since index n shows as COMn+1 elsewhere, for example 11 as COM12.
// Choosing COM11 mid-run must leave the run on 8. After the user abort, the engine holds and has
// opened index 10.
TEST_F(WindowSetTest, APortChosenDuringARunIsTakenWhenTheRunEnds) {
    sim::SimConfig config;
    config.script.front().pollBytes.clear();
    sim::SimulatedDevice device(config);
    ASSERT_EQ(device.start(9), sim::StartResult::Ok);
    sim::SimulatedDevice other(config);
    ASSERT_EQ(other.start(11), sim::StartResult::Ok);
    platform::ListedDevices listed(
        {{"COM9", "Simulated device (COM9)"}, {"COM11", "Other adapter (COM11)"}});
    saveSetting(Edition::B, "8");
    WindowSet windows;
    createWindows(windows, Edition::B, editionTextB);
    TForm5& window = *windows.form5;
    TForm3& dialog = *windows.form3;
    window.show();

    // -5 stays only if the action never ran, so a missed trigger shows up in the first
    // expectation.
    std::int16_t portDuringRun = -5;
    // Button1's click returns only after the run ends. The port change and the stop therefore
    // happen from the event handling inside that run.
    whenReady(
        &window, [&] { return window.Button2->isVisible(); },
        [&] {
            window.SerialPort1->trigger();
            // Index 1 is the second listed device, COM11.
            dialog.ComboBox1->setCurrentIndex(1);
            dialog.Button1->click();
            portDuringRun = engine.portIndex;
            window.Button2->click();
        });
    window.Button1->click();
    EXPECT_EQ(portDuringRun, 8) << "the run keeps its port";
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
    EXPECT_EQ(engine.portIndex, 10);
    EXPECT_EQ(engine.openPortIndex, 10) << "the new port was opened after the run";
}

} // namespace
} // namespace kv::test
