// Every control of the three edition windows, as their forms define them.
#include "tests/ui/window_fixture.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/edition_c_window.h"
#include "ui/qt/panel_status_bar.h"
#include "ui/qt/state_progress_bar.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>

namespace kv::test {
namespace {

// One expected control: its object name, caption, geometry, font and whether it is shown.
struct ControlRow {
    const char* name;
    const char* caption; // nullptr: the control has no caption
    QRect place;         // relative to the control's parent
    const char* family;
    // For example, -11 asks for a pixel size of exactly 11, while 32 asks for a font-metrics
    // height of 31 to 33.
    int height; // < 0 character height, > 0 cell height
    bool bold;
    bool visible;
};

// SCOPED_TRACE names the row in any failure. Because ASSERT_NE returns from this function, a
// missing control also skips every later row.
void expectControls(QMainWindow& window, std::initializer_list<ControlRow> rows) {
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* control = window.findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), row.place);
        // Compares isHidden rather than isVisible, so the check works on windows that were never
        // shown.
        EXPECT_EQ(!control->isHidden(), row.visible);
        // The caption is read from a button or a label. A caption given for any other kind of
        // control counts as a failure.
        if (row.caption) {
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                EXPECT_EQ(button->text(), row.caption);
            else if (auto* label = qobject_cast<QLabel*>(control))
                EXPECT_EQ(label->text(), row.caption);
            else
                ADD_FAILURE() << "no caption to check";
        }
        const QFont font = control->font();
        EXPECT_EQ(font.family(), row.family);
        EXPECT_EQ(font.bold(), row.bold);
        // Negative heights compare the exact pixel size. Positive heights compare QFontMetrics
        // height within one pixel.
        if (row.height < 0)
            EXPECT_EQ(font.pixelSize(), -row.height);
        else
            EXPECT_NEAR(QFontMetrics(font).height(), row.height, 1);
    }
}

// Checks the main window's frame: client size, position, fixed size, and that the named action
// sits directly on the menu bar with the given caption.
void expectFrame(QMainWindow& window, QSize client, QPoint place, const char* menuItem,
                 const char* menuCaption) {
    EXPECT_EQ(window.centralWidget()->size(), client);
    EXPECT_EQ(window.pos(), place);
    // The window is the client area plus the menu bar's hinted height. For example, 511x265 with a
    // 20-pixel bar must give 511x285.
    EXPECT_EQ(window.size(), client + QSize(0, window.menuBar()->sizeHint().height()));
    // Equal minimum and maximum sizes mean the border does not let the user resize.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "fixed border";
    EXPECT_EQ(window.menuBar()->objectName(), "MainMenu1");
    auto* item = window.findChild<QAction*>(menuItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), menuCaption);
    // The action must be a top-level entry of the menu bar, not one inside a submenu.
    EXPECT_TRUE(window.menuBar()->actions().contains(item));
}

// Collects every panel width in order, so a whole status-bar layout is compared in one check.
std::vector<int> panelWidths(const ui::PanelStatusBar& bar) {
    std::vector<int> widths;
    for (int panel = 0; panel < bar.panelCount(); ++panel)
        widths.push_back(bar.panelWidth(panel));
    return widths;
}

using WindowLayout = WindowTest;

// Edition A is built from "QD220x 01.12" with true as the second argument. Button2 has exactly
// Button1's geometry but starts hidden, and Label2 to Label4 also start hidden.
TEST_F(WindowLayout, EditionA) {
    TForm1 window("QD220x 01.12", true);
    expectFrame(window, {511, 265}, {137, 200}, "S1", "&Change port");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    const char* sans = "MS Sans Serif";
    expectControls(window,
                   {
                       {"Button1", "&Update", {8, 8, 75, 25}, sans, -11, false, true},
                       {"Button2", "&Stop", {8, 8, 75, 25}, sans, -11, false, false},
                       {"Image1", nullptr, {368, 0, 137, 45}, sans, -11, false, true},
                       {"Image2", nullptr, {368, 8, 135, 25}, sans, -11, false, false},
                       {"Bevel1", nullptr, {8, 48, 497, 50}, sans, -11, false, true},
                       {"Label1", "QD220x 01.12", {10, 51, 493, 45}, "Times", -40, true, true},
                       {"Bevel2", nullptr, {8, 110, 497, 108}, sans, -11, false, true},
                       {"Label3", "Bios-Print-Prepar", {13, 119, 484, 29}, sans, -24, true, false},
                       {"Label4", "Release", {13, 156, 484, 20}, sans, -16, true, false},
                       {"Label2", "Label2", {13, 182, 484, 29}, sans, -24, true, false},
                       {"ProgressBar1", nullptr, {8, 224, 497, 16}, sans, -11, false, true},
                       {"StatusBar1", nullptr, {0, 246, 511, 19}, sans, -11, false, true},
                   });
    // Four status panels, widths in pixels.
    EXPECT_EQ(panelWidths(*window.StatusBar1), (std::vector<int>{50, 130, 100, 50}));
    // All four labels are centred horizontally and paint their own background.
    for (QLabel* label : {window.Label1, window.Label2, window.Label3, window.Label4}) {
        EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignTop) << label->objectName();
        EXPECT_TRUE(label->autoFillBackground()) << "opaque " << label->objectName().toStdString();
    }
    // Of the three editions, only this progress bar is expected not to be smooth.
    EXPECT_FALSE(window.ProgressBar1->smooth());
}

// Edition B can be maximized. START and STOP share one place inside Panel1, so their rectangles
// are relative to Panel1, not to the central widget.
TEST_F(WindowLayout, EditionB) {
    TForm5 window(editionTextB);
    expectFrame(window, {630, 181}, {274, 100}, "SerialPort1", "Serial Port");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    const char* sans = "MS Sans Serif";
    // ProgressBar2 covers the right end of ProgressBar1 (x 464 to 622) and starts hidden.
    expectControls(window,
                   {
                       {"Panel1", nullptr, {8, 8, 614, 113}, sans, -11, false, true},
                       {"Button1", "START", {175, 25, 249, 65}, sans, -33, true, true},
                       {"Button2", "STOP", {175, 25, 249, 65}, sans, -33, true, false},
                       {"ProgressBar1", nullptr, {5, 128, 617, 17}, sans, -11, false, true},
                       {"ProgressBar2", nullptr, {464, 128, 158, 17}, sans, -11, false, false},
                       {"StatusBar1", nullptr, {0, 152, 630, 29}, sans, -11, false, true},
                   });
    // These parent checks confirm that the button geometries above are measured inside Panel1.
    EXPECT_EQ(window.Button1->parentWidget(), window.Panel1);
    EXPECT_EQ(window.Button2->parentWidget(), window.Panel1);
    EXPECT_TRUE(window.ProgressBar1->smooth());
    EXPECT_TRUE(window.ProgressBar2->smooth());
    // Five status panels, in pixels.
    EXPECT_EQ(panelWidths(*window.StatusBar1), (std::vector<int>{50, 220, 100, 140, 20}));
}

// Edition C reads its saved port at creation, so one is saved first. Without it, Label1 would show
// the port prompt instead of the text checked below.
TEST_F(WindowLayout, EditionC) {
    saveSetting(Edition::C, "3");
    TForm6 window(editionTextC);
    expectFrame(window, {635, 255}, {183, 150}, "ChangePort1", "&Change Port");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    const char* tahoma = "Tahoma";
    // The labels here are checked by font-metrics height: 32 for the FW, HW and BS rows and
    // Label5, 25 for Label6, Label7 and Label1. This edition's status bar starts hidden.
    expectControls(window,
                   {
                       {"Button1", "Update FW", {8, 8, 161, 33}, tahoma, -11, false, true},
                       {"Button2", "Abort", {8, 47, 161, 33}, tahoma, -11, false, true},
                       {"Bevel1", nullptr, {187, 13, 440, 120}, tahoma, -11, false, true},
                       {"Label2", "FW :", {192, 25, 97, 32}, tahoma, 32, false, true},
                       {"Label3", "HW :", {192, 55, 97, 32}, tahoma, 32, false, true},
                       {"Label4", "BS :", {192, 85, 97, 32}, tahoma, 32, false, true},
                       {"Label5", "QD220 01.02", {287, 25, 330, 32}, tahoma, 32, true, true},
                       {"Label6", "", {287, 55, 330, 32}, tahoma, 25, false, true},
                       {"Label7", "", {287, 85, 330, 32}, tahoma, 25, false, true},
                       {"Image1", nullptr, {18, 93, 137, 45}, tahoma, -11, false, true},
                       {"Label1",
                        "Push 'Update FW' button and connect a device",
                        {8, 165, 617, 32},
                        tahoma,
                        25,
                        false,
                        true},
                       {"ProgressBar1", nullptr, {8, 203, 617, 33}, tahoma, -11, false, true},
                       {"StatusBar1", nullptr, {0, 242, 635, 13}, tahoma, -11, false, false},
                   });
    // Outside a run, Abort starts disabled and Update FW enabled.
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_TRUE(window.Button1->isEnabled());
    for (QLabel* label : {window.Label2, window.Label3, window.Label4})
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTop) << label->objectName();
    for (QLabel* label : {window.Label5, window.Label6, window.Label7})
        EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignTop) << label->objectName();
    // Unlike edition A's centred labels, Label5 is expected not to fill its background.
    EXPECT_FALSE(window.Label5->autoFillBackground()) << "transparent";
    EXPECT_TRUE(window.Label1->font().italic()) << "the waiting style";
    EXPECT_EQ(window.Label1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_TRUE(window.ProgressBar1->smooth());
    // Same panel widths as edition B.
    EXPECT_EQ(panelWidths(*window.StatusBar1), (std::vector<int>{50, 220, 100, 140, 20}));
}

} // namespace
} // namespace kv::test
