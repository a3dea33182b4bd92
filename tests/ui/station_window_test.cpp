/*
 * Tests the station window on its own. It checks one table row per port with a progress bar and a
 * coloured verdict cell, the totals and log labels, and how rows keep their place or go away. It
 * also checks how the stop button and closing the window call the stop handler and wait until
 * allowClose is called.
 */
#include "tests/ui/window_fixture.h"
#include "ui/form_label.h"
#include "ui/state_progress_bar.h"
#include "ui/station_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace kv {
namespace {

using ui::FormLabel;
using ui::StateProgressBar;

// Sets only the fields most cases need; the rest keep their defaults.
PortRow rowOf(int comNumber, PortState state, std::string device) {
    PortRow row;
    row.comNumber = comNumber;
    row.state = state;
    row.device = std::move(device);
    return row;
}

// Column 5 of each row holds a FormLabel widget, which shows the verdict.
FormLabel* verdictOf(QTableWidget& table, int row) {
    return static_cast<FormLabel*>(table.cellWidget(row, 5));
}

TEST(StationWindow, ShowsOneRowPerPortWithProgressAndColouredVerdicts) {
    ui::StationWindow window;
    window.showLogPath("station-2026-12-16.csv");
    PortRow programming = rowOf(200, PortState::programming, "33FJ64");
    // The literal is split after \xBC, because a following f would otherwise be read as part of
    // that hex escape.
    programming.status = "Fix Program \xC2\xB7 Pr\xC3\xBC"
                         "fung";
    programming.usbSerial = "A10KZP3X";
    // The progress bar must show these as its position and maximum, 8625 of 17250.
    programming.done = 8625;
    programming.total = 17250;
    PortRow succeeded = rowOf(201, PortState::verdict, "18F26k80");
    succeeded.verdict = "Program OK";
    succeeded.success = true;
    succeeded.hasVerdict = true;
    PortRow failed = rowOf(202, PortState::verdict, "33FJ64");
    failed.verdict = "CHK Error !!";
    failed.hasVerdict = true;
    for (const auto& row : {programming, succeeded, failed})
        window.showRow(row);
    // The totals are programmed, failed and devices per hour, and Label1 shows them on one line.
    window.showTotals({1, 1, 412.5});
    window.show();

    QTableWidget& table = *window.Table1;
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.item(0, 0)->text(), "COM200");
    EXPECT_EQ(table.item(0, 1)->text(), "A10KZP3X");
    EXPECT_EQ(table.item(0, 2)->text(), "33FJ64");
    // The status column shows the state's name, then a colon, then the status text decoded as
    // UTF-8.
    EXPECT_EQ(table.item(0, 4)->text(),
              QString::fromUtf8("programming: Fix Program \u00B7 Pr\u00FCfung"))
        << "the events' text is UTF-8";
    const auto* bar = static_cast<StateProgressBar*>(table.cellWidget(0, 3));
    EXPECT_EQ(bar->position(), 8625);
    EXPECT_EQ(bar->maximum(), 17250);
    auto* success = verdictOf(table, 1);
    EXPECT_EQ(success->text(), "Program OK");
    EXPECT_EQ(success->backgroundColour(), QColor(0, 0x80, 0));
    EXPECT_EQ(success->fontColour(), QColor(Qt::white));
    EXPECT_EQ(success->alignment(), Qt::AlignCenter);
    const auto* failure = verdictOf(table, 2);
    EXPECT_EQ(failure->backgroundColour(), QColor(0xFF, 0, 0));
    EXPECT_EQ(window.Label1->text(), "Programmed 1   Failed 1   412.5 devices per hour");
    EXPECT_EQ(window.Label2->text(), "Log: station-2026-12-16.csv");
    test::saveScreenshot(window, QStringLiteral("station"));
    // Grabbing the widget's pixels shows that the background colour is actually painted, not just
    // stored.
    EXPECT_EQ(success->grab().toImage().pixelColor(2, 2), QColor(0, 0x80, 0))
        << "the colour is painted";

    // A row keeps its place when its port changes state; a port that leaves takes its
    // row along.
    programming.state = PortState::verdict;
    programming.verdict = "Program OK";
    programming.success = true;
    programming.hasVerdict = true;
    window.showRow(programming);
    EXPECT_EQ(verdictOf(table, 0)->text(), "Program OK");
    // Removing port 201 moves port 202's row up from index 2 to index 1.
    window.removeRow(201);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.item(1, 0)->text(), "COM202");
    // A row for a port already shown is updated in place, so the count stays 2, and the waiting
    // state clears the verdict text.
    window.showRow(rowOf(202, PortState::waiting, ""));
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(verdictOf(table, 1)->text(), "");
}

TEST(StationWindow, StopAllAndClosingAskTheSupervisorToStop) {
    ui::StationWindow window;
    int stops = 0;
    window.setStopHandler([&] { ++stops; });
    window.show();
    // Button1 stops all ports: one click calls the handler once and disables the button.
    window.Button1->click();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(window.Button1->isEnabled());
    // Closing is held off while the workers run; the window only closes after allowClose.
    window.close();
    EXPECT_TRUE(window.isVisible()) << "the window waits for the workers to end";
    window.allowClose();
    window.close();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace kv
