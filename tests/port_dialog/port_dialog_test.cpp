/*
 * Tests the Qt port setup dialog TForm3 against the global engine state. Showing the dialog lists
 * the devices in effect while showWith's ListedDevices object exists: friendly names go in the
 * visible ComboBox1 and port names in the hidden ComboBox2, one list per index. Ok turns the
 * chosen entry into engine.portIndex, one below the COM number, and calls the port-changed action
 * only when the index changes; Cancel restores the selection of the port in use. While the run
 * check reports a run, a choice waits until applyPendingPortChoice is called.
 */
#include "engine/engine_state.h"
#include "ui/qt/port_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kv {
namespace {

using platform::DeviceSet;
using platform::ListedDevices;

// COM3, the port in use in the fixture, is the second entry, so its index 1 is the one to
// preselect.
const DeviceSet threePorts = {
    {"COM1", "Communications Port (COM1)"},
    {"COM3", "USB Serial Port (COM3)"},
    {"COM5", "FT232R USB UART (COM5)"},
};

// Collects the item texts in order, so a whole list can be compared in one assertion.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class PortDialogTest : public ::testing::Test {
  protected:
    // resetEngineState runs before each test so engine fields left by another test cannot leak in.
    PortDialogTest() {
        resetEngineState();
        // portIndex is one below the COM number, so 2 means COM3 and 4 means COM5.
        engine.portIndex = 2; // COM3
        // Records every index the dialog asks to open, so opened stays empty when no port change
        // was acted on.
        dialog.setPortChangedAction([this] { opened.push_back(engine.portIndex); });
    }

    // Shows the dialog as the port menu command does, listing the given devices.
    void showWith(const DeviceSet& devices) {
        // The listing happens while this object lives; it ends when showWith returns, after show()
        // has filled the lists.
        ListedDevices double_(devices);
        dialog.show();
    }

    TForm3 dialog;
    std::vector<std::int16_t> opened;
};

// Before any showing the editable box holds its 12 built-in entries with COM1 current, and
// ComboBox2 is found by its object name.
TEST_F(PortDialogTest, IsTheSetupFormModelessAndHiddenUntilShown) {
    EXPECT_EQ(dialog.windowTitle(), "Setup");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Label1->text(), "Port :");
    EXPECT_EQ(dialog.Button1->text(), "&Ok");
    EXPECT_EQ(dialog.Button2->text(), "&Cancel");
    EXPECT_TRUE(dialog.ComboBox1->isEditable());
    EXPECT_EQ(dialog.ComboBox1->currentText(), "COM1");
    EXPECT_EQ(dialog.ComboBox1->count(), 12);
    EXPECT_EQ(dialog.findChild<QComboBox*>("ComboBox2"), dialog.ComboBox2);
}

// The preselected index is 1 because portIndex 2 is COM3, the second entry.
TEST_F(PortDialogTest, ShowingListsThePortsAndPreselectsThePortInUse) {
    showWith(threePorts);
    EXPECT_EQ(itemsOf(dialog.ComboBox1),
              QStringList({"Communications Port (COM1)", "USB Serial Port (COM3)",
                           "FT232R USB UART (COM5)"}));
    EXPECT_EQ(itemsOf(dialog.ComboBox2), QStringList({"COM1", "COM3", "COM5"}));
    EXPECT_TRUE(dialog.ComboBox1->isVisible());
    EXPECT_FALSE(dialog.ComboBox2->isVisible());
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(dialog.ComboBox1->currentText(), "USB Serial Port (COM3)");
}

// portIndex 7 is COM8, which is not listed, so the first entry is taken.
TEST_F(PortDialogTest, PortInUseNotListedPreselectsTheFirstEntry) {
    engine.portIndex = 7;
    showWith(threePorts);
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
}

// Entry 2 is COM5, so Ok stores 4 and calls the action once with 4, then hides the dialog.
TEST_F(PortDialogTest, OkOnAnotherEntryTakesAndOpensThatPort) {
    showWith(threePorts);
    dialog.ComboBox1->setCurrentIndex(2);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, 4);
    EXPECT_EQ(opened, std::vector<std::int16_t>{4});
    EXPECT_FALSE(dialog.isVisible());
}

// Ok on the port already in use keeps index 2 and calls no action.
TEST_F(PortDialogTest, OkOnThePortInUseOpensNothing) {
    showWith(threePorts);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, 2);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(dialog.isVisible());
}

// Free text names no listed port, so Ok stores 0, which differs from 2 and therefore calls the
// action with 0.
TEST_F(PortDialogTest, TypedFreeTextGivesPortIndexZero) {
    showWith(threePorts);
    dialog.ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(dialog.ComboBox1->lineEdit(), "my adapter");
    // Enter must not add the typed text to the list, or the two lists would part.
    QTest::keyClick(dialog.ComboBox1->lineEdit(), Qt::Key_Return);
    // The count stays 3 and the dialog stays open: Enter neither adds an entry nor acts as Ok.
    EXPECT_EQ(dialog.ComboBox1->count(), 3);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, 0);
    EXPECT_EQ(opened, std::vector<std::int16_t>{0});
}

// Typed text equal to an entry's friendly name chooses that entry's port, COM5, index 4.
TEST_F(PortDialogTest, TypingAnEntrysTextChoosesThatEntry) {
    showWith(threePorts);
    dialog.ComboBox1->setEditText("FT232R USB UART (COM5)");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, 4);
}

// Cancel brings back index 1 both after another entry was chosen and after text was typed over the
// entry in use.
TEST_F(PortDialogTest, CancelRestoresTheSelectionOfThePortInUse) {
    showWith(threePorts);
    dialog.ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(engine.portIndex, 2);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(dialog.isVisible());

    showWith(threePorts);
    dialog.ComboBox1->setEditText("typed over the entry in use");
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(dialog.ComboBox1->currentText(), "USB Serial Port (COM3)");
    EXPECT_TRUE(opened.empty());
}

// With no devices both lists are empty and Ok falls back to index 0, COM1.
TEST_F(PortDialogTest, WithoutPortsOkChoosesCom1) {
    showWith({});
    EXPECT_EQ(dialog.ComboBox1->count(), 0);
    EXPECT_EQ(dialog.ComboBox2->count(), 0);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, 0);
    EXPECT_EQ(opened, std::vector<std::int16_t>{0});
}

// A port name in lower case gives -1, an index no COM port maps to.
TEST_F(PortDialogTest, LowerCasePortNameGivesAnIndexNoPortHas) {
    showWith({{"COM3", "USB Serial Port (COM3)"}, {"com5", "Odd Port (com5)"}});
    dialog.ComboBox1->setCurrentIndex(1);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, -1);
}

// Every showing replaces the lists instead of adding to them; with this set the listing stops at
// the COM0 entry, so only the first entry survives, and the third showing holds exactly three.
TEST_F(PortDialogTest, EveryShowingListsAfresh) {
    const DeviceSet endsEarly = {{"COM1", "A (COM1)"}, {"COM0", "B (COM0)"}, {"COM3", "C (COM3)"}};
    showWith(endsEarly);
    const QStringList first = itemsOf(dialog.ComboBox1);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    showWith(endsEarly);
    EXPECT_EQ(itemsOf(dialog.ComboBox1), first);
    EXPECT_EQ(first, QStringList({"A (COM1)"}));
    dialog.close();
    showWith(threePorts);
    EXPECT_EQ(dialog.ComboBox1->count(), 3);
}

// During a run Ok leaves portIndex at 2 and opens nothing; reshowing preselects the waiting
// choice, and only applyPendingPortChoice after the run stores 4 and calls the action.
TEST_F(PortDialogTest, PortChosenDuringARunIsTakenWhenTheRunEnds) {
    bool running = true;
    dialog.setRunInProgressCheck([&running] { return running; });
    showWith(threePorts);
    dialog.ComboBox1->setCurrentIndex(2);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(engine.portIndex, 2);
    EXPECT_TRUE(opened.empty());

    // Shown again during the run, the dialog shows the port waiting to be taken.
    showWith(threePorts);
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 2);
    dialog.close();

    running = false;
    dialog.applyPendingPortChoice();
    EXPECT_EQ(engine.portIndex, 4);
    EXPECT_EQ(opened, std::vector<std::int16_t>{4});
}

} // namespace
} // namespace kv

int main(int argc, char** argv) {
    // Windows under test never need a screen; test discovery runs without one too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before the fixtures build TForm3 widgets, and it reads the platform
    // variable set just above when it is made.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
