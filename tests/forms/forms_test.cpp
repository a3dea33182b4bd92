// The forms' handlers on a surface without a window system: what any renderer (Qt or
// Win32) gets from them. The Qt windows' own tests drive the same handlers through
// real widgets.
#include "app/saved_settings.h"
#include "engine/engine_state.h"
#include "engine/status_view.h"
#include "forms/edition_a_form.h"
#include "forms/edition_b_form.h"
#include "forms/edition_c_form.h"
#include "forms/port_dialog_form.h"
#include "forms/station_form.h"
#include "forms/version_form.h"
#include "platform/devices.h"
#include "serial/port_driver.h"
#include "tests/forms/fake_window.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace kv::test {
namespace {

// Fixture for tests that touch the engine's global state: each test starts from a reset engine,
// port table and status-view list, and has its own settings and ports directories set in the
// environment.
class FormsTest : public ::testing::Test {
  protected:
    // The reset runs before the test body so that state left by an earlier test in the same
    // process cannot leak in; the port table and status views are reset again on teardown.
    FormsTest() {
        resetEngineState();
        resetPortTable();
        clearStatusViews();
    }
    ~FormsTest() override {
        resetPortTable();
        clearStatusViews();
    }

    // Each TempDir is declared before the ScopedEnv that names its path, because members are built
    // in declaration order and the variable must name a directory that already exists.
    TempDir settingsDir;
    ScopedEnv settingsEnv{"KESTROVAN_SETTINGS_DIR", settingsDir.path()};
    TempDir portsDir;
    ScopedEnv portsEnv{"KESTROVAN_PORTS_DIR", portsDir.path()};
};

// What a renderer relies on: unique names, a holder described before what it holds, a
// status bar with panels, a place inside the client area (a control held by another is
// placed in its holder).
TEST(FormDescriptions, NamesAreUniqueAndEveryHolderComesFirst) {
    // Each form description a renderer builds from is checked the same way.
    for (const forms::FormDescription* form :
         {&forms::editionAFormDescription(), &forms::infoFormDescription(),
          &forms::portDialogDescription(), &forms::versionWindowDescription(),
          &forms::editionBFormDescription(), &forms::editionCFormDescription(),
          &forms::stationFormDescription()}) {
        SCOPED_TRACE(form->name);
        std::vector<std::string_view> seen;
        for (const forms::ControlDescription& control : form->controls) {
            SCOPED_TRACE(control.name);
            // A name must not occur earlier in the list, so each control name appears once.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), control.name), 0);
            // A holder must already be in the list when a control it holds comes, so a renderer
            // walking the list in order can create the holder first.
            if (!control.parent.empty())
                EXPECT_EQ(std::count(seen.begin(), seen.end(), control.parent), 1);
            seen.push_back(control.name);
            if (control.kind == forms::ControlKind::statusBar)
                EXPECT_FALSE(control.panelWidths.empty());
            // The room is the form's client area for a top-level control, or the holder's own
            // width and height for a held control, since a held control's place is measured inside
            // its holder.
            const forms::Size room = control.parent.empty()
                                         ? form->client
                                         : forms::Size{form->find(control.parent)->place.width,
                                                       form->find(control.parent)->place.height};
            EXPECT_LE(control.place.x + control.place.width, room.width);
            EXPECT_LE(control.place.y + control.place.height, room.height);
        }
        // Menu items share one name space with the controls, so no item may take a control's name.
        for (const forms::MenuItem& item : form->menu)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), item.name), 0) << item.name;
    }
}

// Every operation the engine and the user can ask of a form, so that a control a
// handler names but its description lacks (or describes as another kind) fails.
void exerciseStatusView(StatusView& view) {
    // The BIOS line is shown twice, without and then with the record text, so both branches of
    // each form's handler run.
    BiosLine line;
    line.identValid = true;
    line.biosText = "BIOS:09 - TLB_R02 - Preparation81";
    line.boardText = "TLB_R02 - 0x81";
    line.versionText = "0x09";
    for (bool record : {false, true}) {
        line.showRecordText = record;
        view.showBiosLine(line);
    }
    // The busy phase takes notes in four colours, the plain-image mark set and cleared, and a
    // verdict; the verdict is hidden only after leaving busy, and panel 1 of the status bar is
    // written last.
    view.enterBusy();
    for (Colour colour : {colourBtnFace, colourBlack, colourGreen, colourRed})
        view.showNote(" Programming... ", colour);
    view.markPlainImage(true);
    view.markPlainImage(false);
    view.showVerdict(" Program Ok ", colourGreen, true);
    view.leaveBusy();
    view.hideVerdict();
    view.statusBar().setPanelText(1, "Search Device");
}

TEST_F(FormsTest, HandlersNameOnlyControlsTheirFormsDescribe) {
    // One port dialog and one version window serve every edition form below as companions;
    // setEvents routes each fake window's events to its form.
    FakeWindow dialogWindow(forms::portDialogDescription());
    forms::PortDialogForm dialog(dialogWindow);
    dialogWindow.setEvents(&dialog);
    FakeWindow versionWindow(forms::versionWindowDescription());
    forms::VersionForm versions(versionWindow);
    versionWindow.setEvents(&versions);
    // A single listed device, whose description and port name the dialog's two lists must show at
    // the end.
    platform::ListedDevices listed(platform::DeviceSet{{"COM3", "USB Serial Port (COM3)"}});

    // Each product text builds a fresh edition A form; after Button2 the version window's caption
    // must begin with that text followed by "   [ " (rfind at position 0 is a starts-with test).
    for (const char* text : {"VUR15.4 00.04", "QD880 02.01", "QD220x 01.12"}) {
        SCOPED_TRACE(text);
        FakeWindow window(forms::editionAFormDescription());
        forms::EditionAForm form(window, text, true);
        form.setCompanions(&dialog, &versions);
        exerciseStatusView(form);
        form.click("S1");
        form.doubleClick("Label1");
        form.click("Button2");
        EXPECT_EQ(versionWindow.caption.rfind(std::string(text) + "   [ ", 0), 0u);
    }
    for (const char* text : {"HVN 1C 01.01.05.01", "HVN JOR 2.0"}) {
        SCOPED_TRACE(text);
        // Edition B and C forms are checked the same way, each against an emptied status-view
        // list.
        clearStatusViews();
        FakeWindow window(forms::editionBFormDescription());
        forms::EditionBForm form(window, text);
        form.setPortDialog(&dialog);
        exerciseStatusView(form);
        form.click("SerialPort1");
        form.click("Button2");
    }
    for (const char* text : {"QD220 01.02", "WZA 1.0", "ZINDA 1.0"}) {
        SCOPED_TRACE(text);
        clearStatusViews();
        FakeWindow window(forms::editionCFormDescription());
        forms::EditionCForm form(window, text);
        form.setPortDialog(&dialog);
        exerciseStatusView(form);
        // Moving the edition C window first lets the test see that ChangePort1 opens the port
        // dialog as a tool window at the form's own place, 300 by 220.
        window.moveWindow({300, 220});
        form.click("ChangePort1");
        EXPECT_TRUE(dialogWindow.toolWindow);
        EXPECT_EQ(dialogWindow.place, (forms::Point{300, 220}));
        form.click("Button2");
        // Button2 on an edition C form leaves its progress bar in the error state.
        EXPECT_EQ(window.progressBar("ProgressBar1").state, ProgressState::error);
    }

    // Once shown, the dialog lists the one device: its description in ComboBox1, its port name in
    // ComboBox2; Button1 then hides the dialog.
    dialog.shown();
    EXPECT_EQ(dialogWindow.list("ComboBox1").items,
              std::vector<std::string>{"USB Serial Port (COM3)"});
    EXPECT_EQ(dialogWindow.list("ComboBox2").items, std::vector<std::string>{"COM3"});
    dialog.click("Button2");
    dialog.click("Button1");
    EXPECT_FALSE(dialogWindow.visible);
    // The version list holds at least two entries once shown, and Button1 hides the window.
    versions.shown();
    EXPECT_GE(versionWindow.list("ListBox1").items.size(), 2u);
    versions.click("Button1");
    EXPECT_FALSE(versionWindow.visible);
}

// START stays unusable from the start of an update until it has returned, whatever the
// stop and the verdict show meanwhile; a close asked for during the update stops it and
// is carried out when it has returned, saving the port.
TEST_F(FormsTest, StartIsUnusableForTheWholeRunAndACloseWaitsForItsEnd) {
    // One case per edition: how to build its form over a fake window, and the description that
    // window is built from.
    struct Case {
        Edition edition;
        std::function<std::unique_ptr<forms::EditionForm>(FakeWindow&)> make;
        const forms::FormDescription& form;
    };
    const Case cases[] = {
        {Edition::A,
         [](FakeWindow& w) { return std::make_unique<forms::EditionAForm>(w, "VUR15.4", true); },
         forms::editionAFormDescription()},
        {Edition::B,
         [](FakeWindow& w) { return std::make_unique<forms::EditionBForm>(w, "HVN 1C"); },
         forms::editionBFormDescription()},
        {Edition::C,
         [](FakeWindow& w) { return std::make_unique<forms::EditionCForm>(w, "QD220 01.02"); },
         forms::editionCFormDescription()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(editionSelector(c.edition));
        clearStatusViews();
        // engine is shared by all cases and a case ends with abortRequested at 1, so it is cleared
        // before the next one.
        engine.abortRequested = 0;
        FakeWindow window(c.form);
        auto form = c.make(window);
        window.setEvents(form.get());
        window.showWindow();
        FakeControl& start = window.control("Button1");
        // START counts as usable only when it is both visible and enabled; the stop or the verdict
        // could change either one.
        const auto usable = [&start] { return start.visible() && start.enabled(); };

        bool usableAfterStop = true;
        bool usableAfterVerdict = true;
        bool closedDuringRun = true;
        // The lambda plays the update itself: the stop (Button2Click), a verdict and a close all
        // happen while the run is still going, and their effects are captured for the checks after
        // it returns.
        form->runs().run([&] {
            form->enterBusy();
            form->Button2Click();
            usableAfterStop = usable();
            form->showVerdict(" User Abort !! ", colourRed, false);
            usableAfterVerdict = usable();
            // The port index set during the run is what the deferred close must save, read back
            // below as "4" under this edition's selector.
            engine.portIndex = 4;
            window.closeWindow();
            closedDuringRun = !window.visible;
        });
        EXPECT_FALSE(usableAfterStop);
        EXPECT_FALSE(usableAfterVerdict);
        EXPECT_FALSE(closedDuringRun);
        // After the run the close has asked for the abort, START is usable again, and the window
        // has seen a second close request, carried out once the run returned.
        EXPECT_EQ(engine.abortRequested, 1) << "the close stopped the run";
        EXPECT_TRUE(usable());
        EXPECT_EQ(window.closeRequests, 2) << "the close was carried out after the run";
        EXPECT_FALSE(window.visible);
        EXPECT_EQ(readSetting("com", editionSelector(c.edition)), "4");
    }
}

// The station window's handlers: a row per port, found again by its port when it
// changes and closed up when a port leaves; the verdict on green or red, an empty
// verdict on the table's own colour; "Stop all" and a close both ask for the stop, and
// the close waits for the workers.
TEST(StationForm, RowsFollowTheirPortsAndStopWaitsForTheWorkers) {
    FakeWindow window(forms::stationFormDescription());
    forms::StationForm form(window, "Updater 2.7");
    window.setEvents(&form);
    int stops = 0;
    form.setStopHandler([&] { ++stops; });
    FakeTable& table = window.table("Table1");
    // Column 5 holds the verdict; columns 0, 3 and 4 hold the port name, the progress position and
    // the state name.
    constexpr int verdictColumn = 5;

    struct Shown {
        int comNumber;
        PortState state;
        std::string verdict;
        bool success;
        std::string statusCell;
        Colour ground;
    };
    // Four updates: three new ports, then port 200 again, which must reuse its row rather than add
    // one.
    for (const Shown& shown : {
             Shown{200, PortState::programming, "", false, "programming", colourBtnFace},
             Shown{201, PortState::verdict, "Program OK", true, "verdict", colourGreen},
             Shown{202, PortState::verdict, "CHK Error !!", false, "verdict", colourRed},
             Shown{200, PortState::waiting, "", false, "waiting", colourBtnFace},
         }) {
        PortRow row;
        row.comNumber = shown.comNumber;
        row.state = shown.state;
        row.done = 50;
        row.total = 200;
        row.verdict = shown.verdict;
        row.success = shown.success;
        row.hasVerdict = !shown.verdict.empty();
        form.showRow(row);
        // Rows are added in order of first appearance, so COM200 is row 0, COM201 row 1 and COM202
        // row 2; the fourth update finds COM200 in row 0 again, leaving three rows.
        const int at = shown.comNumber - 200;
        SCOPED_TRACE(at);
        EXPECT_EQ(table.cell(at, 0).text, "COM" + std::to_string(shown.comNumber));
        EXPECT_EQ(table.cell(at, 4).text, shown.statusCell);
        // The position shows done (50 of 200) only while programming; in the other states it is 0.
        EXPECT_EQ(table.cell(at, 3).position, shown.state == PortState::programming ? 50 : 0);
        EXPECT_EQ(table.cell(at, verdictColumn).text, shown.verdict);
        // Green for a successful verdict, red for a failed one, the table's own button-face colour
        // when there is no verdict.
        EXPECT_EQ(table.cell(at, verdictColumn).ground, shown.ground);
    }
    EXPECT_EQ(table.rowCount(), 3);
    // Removing COM201 closes the gap: COM202 moves from row 2 to row 1, where a default PortRow
    // for 202, with no verdict, then shows an empty verdict cell.
    form.removeRow(201);
    ASSERT_EQ(table.rowCount(), 2);
    PortRow later;
    later.comNumber = 202;
    form.showRow(later);
    EXPECT_EQ(table.cell(1, 0).text, "COM202") << "the row below the one removed moved up";
    EXPECT_EQ(table.cell(1, verdictColumn).text, "");

    // Programmed, failed, devices per hour and the number waiting for the result server, in the
    // order the expected caption shows them.
    form.showTotals({3, 1, 412.5, 2});
    EXPECT_EQ(window.control("Label1").caption(),
              "Programmed 3   Failed 1   412.5 devices per hour, 2 wait for the result server");
    // A message makes Label3 visible in red.
    form.showMessage("cannot write the log");
    EXPECT_TRUE(window.control("Label3").visible());
    EXPECT_EQ(window.control("Label3").fontColour_, colourRed);

    // The caption is the text given to the form followed by " - Station".
    EXPECT_EQ(window.caption, "Updater 2.7 - Station");
    window.showWindow();
    // Button1 is "Stop all": it calls the stop handler once and disables itself.
    form.click("Button1");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(window.control("Button1").enabled());
    // A close asks for the stop again but leaves the window open until allowClose() reports that
    // the workers have ended; the second close then hides it.
    window.closeWindow();
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(window.visible) << "the window waits for the workers to end";
    form.allowClose();
    window.closeWindow();
    EXPECT_FALSE(window.visible);
}

} // namespace
} // namespace kv::test
