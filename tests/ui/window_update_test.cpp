// Whole updates driven by clicks on the edition windows, against the simulated device on
// a pseudo-terminal linked into the test's port map as COM9.
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "sim/simulated_device.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/edition_c_window.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

namespace kv::test {
namespace {

// The device's port is COM9; saved settings hold a zero-based port index, so each edition is given
// 9 - 1 = 8, which the status bar shows back as "COM9" and the close test reads back as "8".
constexpr int simComNumber = 9;

// The build's sample images: a PIC18F26K80 image for board 24, preparation 0x81 in
// slot (0, 9) and a PIC24HJ64 image for board 16, preparation 0x04 in slot (0, 6).
sim::Identity pic26k80() {
    sim::Identity identity;
    identity.deviceCode = 0x48;
    identity.boardIndex = 24;
    identity.prepCode = 0x81;
    return identity;
}

sim::Identity pic24hj64() {
    sim::Identity identity;
    identity.deviceCode = 0xFE;
    identity.boardIndex = 16;
    identity.prepCode = 0x04;
    identity.deviceId = 1;
    return identity;
}

// A port where nothing answers the search.
sim::Identity silentDevice() {
    // Only pollBytes differs from pic26k80, so the device stays unfound and the run keeps
    // searching until Stop, a close or the window's own not-found verdict ends it.
    sim::Identity identity = pic26k80();
    identity.pollBytes.clear();
    return identity;
}

// A button that is hidden but enabled, or shown but disabled, counts as not usable.
bool usable(const QWidget& button) {
    return button.isVisible() && button.isEnabled();
}

// From now until the window's run has returned, notes whether start was ever usable.
void watchStart(kv::ui::EditionMainWindow& window, QWidget* start, bool& seenUsable) {
    // Parented to the window so it goes with it; an interval of 0 fires on every pass of the event
    // loop while the run keeps it turning, so the start button is sampled again and again during
    // the run.
    auto* watch = new QTimer(&window);
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, [&window, start, watch, &seenUsable] {
        // Once the run has returned the timer removes itself; deleteLater only schedules the
        // deletion, so the stop on the next line still acts on a live object.
        if (!window.runs().running()) {
            watch->deleteLater();
            watch->stop();
            return;
        }
        // Latches: once the button has been seen usable the flag stays true. It is captured by
        // reference, so the caller's flag must outlive the run.
        seenUsable = seenUsable || usable(*start);
    });
    watch->start();
}

class WindowUpdate : public WindowTest {
  protected:
    // The device plays the script's identities in turn. On failure the ASSERT_EQ only returns from
    // this helper, so the test itself goes on with a device that did not start.
    void startDevice(std::vector<sim::Identity> script) {
        sim::SimConfig config;
        config.script = std::move(script);
        device = std::make_unique<sim::SimulatedDevice>(std::move(config));
        ASSERT_EQ(device->start(simComNumber), sim::StartResult::Ok);
        for (Edition edition : {Edition::A, Edition::B, Edition::C})
            saveSetting(edition, std::to_string(simComNumber - 1));
    }

    // After a good run the device must have logged nothing in its safety record and be running its
    // application again.
    void expectSafe() const {
        EXPECT_TRUE(device->safetyRecord().empty());
        EXPECT_TRUE(device->status().applicationRunning) << "programming completed";
    }

    // Replaced by each startDevice and null in tests that never call it, such as the missing-port
    // test, which therefore must not call expectSafe.
    std::unique_ptr<sim::SimulatedDevice> device;
};

TEST_F(WindowUpdate, EditionBStartEndsWithProgramOk) {
    startDevice({pic26k80()});
    TForm5 window(editionTextB);
    TForm1 hidden(editionTextB, false);
    window.show();
    saveScreenshot(window, "edition-b-idle");
    // click() returns only after the whole update has ended, so the checks below read its final
    // verdict; panel 0 holds the port, panel 1 the verdict and panel 3 the device found.
    window.Button1->click();

    EXPECT_EQ(window.StatusBar1->panelText(1), "Program OK");
    EXPECT_EQ(window.StatusBar1->panelText(0), "COM9");
    EXPECT_EQ(window.StatusBar1->panelText(3), "Found 18F26k80");
    EXPECT_FALSE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
    EXPECT_EQ(window.ProgressBar1->position(), 0);
    EXPECT_EQ(lastRunOutcome(), RunOutcome::success);
    expectSafe();
    saveScreenshot(window, "edition-b-success");
}

TEST_F(WindowUpdate, EditionCUpdateEndsWithSuccessfullyUpdatedInGreen) {
    startDevice({pic26k80()});
    TForm6 window(editionTextC);
    TForm1 hidden(editionTextC, false);
    window.show();
    saveScreenshot(window, "edition-c-idle");
    // In edition C the verdict goes to Label1, and the buttons are enabled or disabled rather than
    // hidden.
    window.Button1->click();

    EXPECT_EQ(window.Label1->text(), "Successfully updated");
    EXPECT_EQ(window.Label1->fontColour(), green);
    EXPECT_TRUE(window.Label1->font().bold());
    // The label ends with the identity's preparation code, 0x81 from pic26k80.
    EXPECT_TRUE(window.Label6->text().endsWith(" - 0x81"));
    EXPECT_EQ(window.Label7->text(), "0x09");
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_FALSE(window.Button2->isEnabled());
    expectSafe();
    saveScreenshot(window, "edition-c-success");
}

TEST_F(WindowUpdate, EditionAUpdateEndsWithProgramOkOnGreen) {
    startDevice({pic26k80()});
    TForm1 window(editionTextA, true);
    window.show();
    saveScreenshot(window, "edition-a-idle");
    window.Button1->click();

    EXPECT_EQ(window.Label2->text(), " Program Ok ");
    EXPECT_FALSE(window.Label2->isHidden());
    EXPECT_EQ(window.Label2->backgroundColour(), green);
    EXPECT_EQ(window.Label2->fontColour(), white);
    EXPECT_TRUE(window.Label3->text().startsWith("BIOS:09 - "));
    // Label3 carries the same preparation code, without its 0x prefix.
    EXPECT_TRUE(window.Label3->text().endsWith(" - Preparation81"));
    EXPECT_EQ(window.Label4->text(), "KESTROVAN SIMULATOR");
    EXPECT_EQ(window.StatusBar1->panelText(2), "Found 18F26k80");
    EXPECT_TRUE(window.StatusBar1->panelText(3).startsWith("Loaded 14195 bytes"));
    EXPECT_FALSE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
    expectSafe();
    saveScreenshot(window, "edition-a-success");
}

TEST_F(WindowUpdate, StopDuringTheSearchEndsWithUserAbortInEveryEdition) {
    startDevice({silentDevice()});
    {
        SCOPED_TRACE("edition A");
        TForm1 window(editionTextA, true);
        window.show();
        bool bothHidden = false;
        bool startUsableDuringTheRun = false;
        // whenReady must be set up before the click below, since that click does not return until
        // the run is over; the action runs once Stop is visible, that is, inside the run.
        whenReady(
            &window, [&] { return window.Button2->isVisible(); },
            [&] {
                window.Button2->click();
                // Read straight after Stop, before the run has unwound: edition A hides both
                // buttons until the verdict.
                bothHidden = window.Button1->isHidden() && window.Button2->isHidden();
                watchStart(window, window.Button1, startUsableDuringTheRun);
            });
        window.Button1->click();
        EXPECT_TRUE(bothHidden) << "between the stop and the verdict neither button shows";
        EXPECT_FALSE(startUsableDuringTheRun) << "the verdict showed a usable start button";
        EXPECT_TRUE(window.Button1->isEnabled());
        EXPECT_EQ(window.Label2->text(), " User Abort !! ");
        EXPECT_EQ(window.Label2->backgroundColour(), red);
        EXPECT_FALSE(window.Button1->isHidden());
        EXPECT_TRUE(window.Button2->isHidden());
    }
    clearStatusViews();
    {
        SCOPED_TRACE("edition B");
        TForm5 window(editionTextB);
        window.show();
        bool idleAtOnce = false;
        bool startUsableDuringTheRun = false;
        whenReady(
            &window, [&] { return window.Button2->isVisible(); },
            [&] {
                window.Button2->click();
                // Edition B shows start again at once after Stop, yet the watch must never find it
                // enabled while the run unwinds.
                idleAtOnce = window.Button1->isVisible() && window.Button2->isHidden();
                watchStart(window, window.Button1, startUsableDuringTheRun);
            });
        window.Button1->click();
        EXPECT_TRUE(idleAtOnce);
        EXPECT_FALSE(startUsableDuringTheRun) << "START usable while the run unwinds";
        EXPECT_EQ(window.StatusBar1->panelText(1), " User Abort !! ");
        EXPECT_FALSE(window.Button1->isHidden());
        EXPECT_TRUE(window.Button1->isEnabled());
    }
    clearStatusViews();
    {
        SCOPED_TRACE("edition C");
        TForm6 window(editionTextC);
        window.show();
        bool startUsableDuringTheRun = false;
        whenReady(
            &window, [&] { return window.Button2->isEnabled(); },
            [&] {
                window.Button2->click();
                watchStart(window, window.Button1, startUsableDuringTheRun);
            });
        window.Button1->click();
        EXPECT_FALSE(startUsableDuringTheRun) << "\"Update FW\" usable while the run unwinds";
        EXPECT_EQ(window.Label1->text(), " User Abort !! ");
        EXPECT_EQ(window.Label1->fontColour(), red);
        EXPECT_EQ(window.Label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        EXPECT_TRUE(window.Button1->isEnabled());
        EXPECT_FALSE(window.Button2->isEnabled());
        EXPECT_EQ(window.ProgressBar1->state(), ProgressState::error);
    }
    // Reads the outcome after the edition C run, the last of the three.
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
}

TEST_F(WindowUpdate, EditionCWithoutADeviceSaysSo) {
    startDevice({silentDevice()});
    TForm6 window(editionTextC);
    // The window is never shown; the click still runs a whole search, which finds nothing and ends
    // in plain black text with the progress bar normal at 0.
    window.Button1->click();
    EXPECT_EQ(window.Label1->text(), "The device is not find.");
    EXPECT_EQ(window.Label1->fontColour(), black);
    EXPECT_FALSE(window.Label1->font().bold());
    EXPECT_EQ(window.Label1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(window.ProgressBar1->state(), ProgressState::normal);
    EXPECT_EQ(window.ProgressBar1->position(), 0);
    EXPECT_TRUE(window.Button1->isEnabled());
}

TEST_F(WindowUpdate, EditionCWithAMissingPortAsksForAnother) {
    // COM200 is neither in the port map nor covered by the default names.
    saveSetting(Edition::C, "199");
    TForm6 window(editionTextC);
    window.Button1->click();
    EXPECT_EQ(window.Label1->text(), "Port not valid. Select a new port.");
    EXPECT_EQ(window.Label1->fontColour(), red);
    EXPECT_TRUE(window.Label1->font().bold());
    EXPECT_EQ(window.Label1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_TRUE(window.Button1->isEnabled());
}

TEST_F(WindowUpdate, EditionBChainModeCountsTheImagesDone) {
    sim::Identity first = pic26k80();
    // The first identity moves on once its programming has completed, so the device then plays
    // pic24hj64 and ends on script index 1, as checked below.
    first.moveOn = sim::MoveOn::ProgrammingCompleted;
    startDevice({first, pic24hj64()});
    TForm5 window("HVN JOR 2.0");
    window.show();
    std::vector<int> positions;
    bool startUsableDuringTheRun = false;
    QTimer watch;
    watch.setInterval(0);
    // Records ProgressBar2's position only when it differs from the last one recorded, so
    // positions is the sequence of changes seen while the event loop turned; the final 3 is
    // checked on its own after the click.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (positions.empty() || positions.back() != window.ProgressBar2->position())
            positions.push_back(window.ProgressBar2->position());
        startUsableDuringTheRun = startUsableDuringTheRun || usable(*window.Button1);
    });
    watch.start();
    window.Button1->click();
    watch.stop();
    EXPECT_FALSE(startUsableDuringTheRun) << "START usable between two rounds";
    EXPECT_TRUE(usable(*window.Button1));

    EXPECT_EQ(window.ProgressBar2->maximum(), 3);
    EXPECT_EQ(window.ProgressBar2->position(), 3);
    EXPECT_EQ(positions, (std::vector<int>{0, 2})) << "seen during the run";
    EXPECT_EQ(window.StatusBar1->panelText(1), "Program OK");
    EXPECT_EQ(device->status().currentIdentity, 1u);
    EXPECT_TRUE(device->safetyRecord().empty());
    saveScreenshot(window, "edition-b-chain-success");
}

TEST_F(WindowUpdate, ASecondStartDuringARunReturnsAtOnce) {
    startDevice({silentDevice()});
    TForm5 window(editionTextB);
    window.show();
    // Starts as success so the check fails if the action never runs; none means no run had ended
    // yet when the second start returned.
    RunOutcome afterSecondStart = RunOutcome::success;
    whenReady(
        &window, [&] { return window.Button2->isVisible(); },
        [&] {
            window.Button2->click();
            // Called directly because the start button is not usable during the run; it must
            // return without starting a nested search.
            window.Button1Click();
            afterSecondStart = lastRunOutcome();
        });
    window.Button1->click();
    EXPECT_EQ(afterSecondStart, RunOutcome::none) << "no search ran inside the first";
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
}

TEST_F(WindowUpdate, ClosingDuringARunStopsItThenSavesThePort) {
    startDevice({silentDevice()});
    TForm1 window(editionTextA, true);
    window.show();
    // Starts true so the check fails if the action never runs.
    bool closedAtOnce = true;
    whenReady(
        &window, [&] { return window.Button2->isVisible(); },
        [&] {
            // Sets the port index the close must save; the expected "8" below shows it is saved
            // once the run has stopped.
            engine.portIndex = simComNumber - 1;
            // During a run close() must refuse and leave the window shown; the window closes once
            // the run has ended.
            closedAtOnce = window.close() || !window.isVisible();
        });
    window.Button1->click();
    EXPECT_FALSE(closedAtOnce) << "the close waits for the run";
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(savedSetting(Edition::A), "8");
}

// However a run ends, an exception inside it included, the window is back to idle: it
// can start again and it can close (saving the port).
TEST_F(WindowUpdate, ARunThatThrowsLeavesEveryWindowIdle) {
    struct Case {
        Edition edition;
        std::function<std::unique_ptr<ui::EditionMainWindow>()> make;
    };
    const std::vector<Case> cases{
        {Edition::A, [] { return std::make_unique<TForm1>(editionTextA, true); }},
        {Edition::B, [] { return std::make_unique<TForm5>(editionTextB); }},
        {Edition::C, [] { return std::make_unique<TForm6>(editionTextC); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(editionSelector(c.edition));
        clearStatusViews();
        auto window = c.make();
        window->show();
        auto* start = window->findChild<QWidget*>("Button1");
        auto* stop = window->findChild<QWidget*>("Button2");
        // The body enters the busy state and sets port index 4, then throws; the exception must
        // leave run(), and afterwards the window must be idle, with start usable, stop not, and a
        // close that saves "4".
        EXPECT_THROW(window->runs().run([&] {
            enterBusy();
            engine.portIndex = 4;
            throw std::runtime_error("inside the run");
        }),
                     std::runtime_error);
        EXPECT_FALSE(window->runs().running());
        EXPECT_TRUE(usable(*start));
        EXPECT_FALSE(usable(*stop));
        EXPECT_TRUE(window->close());
        EXPECT_EQ(savedSetting(c.edition), "4");
    }
}

} // namespace
} // namespace kv::test
