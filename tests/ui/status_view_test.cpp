// How each edition window carries out the engine's StatusView operations.
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/edition_c_window.h"
#include "ui/qt/form_colours.h"

#include <QFontMetrics>

namespace kv::test {
namespace {

// Height in pixels of a line in the widget's current font, which includes the leading; the edition
// C cases compare it with a 25 or 32 pixel cell, allowing one pixel either way.
int cellHeight(const QWidget& widget) {
    return QFontMetrics(widget.font()).height();
}

using EditionAView = WindowTest;

// In edition A, enterBusy hides Button1 and shows Button2. A note only rewrites Label2. A verdict
// recolours Label2, swaps the buttons back and puts the focus on Button1. hideVerdict then hides
// the label.
TEST_F(EditionAView, VerdictsAndNotesInLabel2) {
    TForm1 window(editionTextA, true);
    window.show();
    window.enterBusy();
    EXPECT_TRUE(window.Button1->isHidden());
    EXPECT_FALSE(window.Button2->isHidden());

    window.showNote(" Programming... ", colourBtnFace);
    EXPECT_EQ(window.Label2->text(), " Programming... ");
    EXPECT_FALSE(window.Label2->isHidden());
    EXPECT_EQ(window.Label2->backgroundColour(), ui::qtColour(colourBtnFace));
    // A note keeps black text whatever background colour it is given.
    EXPECT_EQ(window.Label2->fontColour(), black);
    EXPECT_FALSE(window.Button2->isHidden()) << "a note leaves the buttons";

    // The green verdict draws white text on a green ground, unlike the black text of the note
    // above.
    window.showVerdict(" Program Ok ", colourGreen, true);
    EXPECT_EQ(window.Label2->text(), " Program Ok ");
    EXPECT_EQ(window.Label2->backgroundColour(), green);
    EXPECT_EQ(window.Label2->fontColour(), white);
    EXPECT_FALSE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
    EXPECT_EQ(window.focusWidget(), window.Button1);

    window.hideVerdict();
    EXPECT_TRUE(window.Label2->isHidden());
}

// Label4 is shown first so that the next check proves showBiosLine hides it when showRecordText is
// unset.
TEST_F(EditionAView, IdentificationLineAndPlainMark) {
    TForm1 window(editionTextA, true);
    BiosLine line;
    line.biosText = "BIOS:07 - TLB_R02 - Preparation03";
    window.Label4->show();
    window.showBiosLine(line);
    EXPECT_EQ(window.Label3->text(), "BIOS:07 - TLB_R02 - Preparation03");
    EXPECT_FALSE(window.Label3->isHidden());
    EXPECT_EQ(window.Label3->fontColour(), black);
    EXPECT_TRUE(window.Label4->isHidden()) << "no identification record below version 8";

    // With showRecordText set, Label4 is shown even though its record text is empty.
    line.showRecordText = true;
    line.recordText = "";
    window.showBiosLine(line);
    EXPECT_FALSE(window.Label4->isHidden());
    EXPECT_EQ(window.Label4->text(), "");

    // markPlainImage tints Label1 silver, and false returns it to the palette's button colour.
    window.markPlainImage(true);
    EXPECT_EQ(window.Label1->backgroundColour(), silver);
    window.markPlainImage(false);
    EXPECT_EQ(window.Label1->backgroundColour(), ui::qtColour(colourBtnFace));
}

using EditionBView = WindowTest;

// Edition B has no verdict label. enterBusy writes a single space to panel 3, and notes and
// verdicts both go to panel 1. The verdict's colour argument changes nothing that is drawn.
TEST_F(EditionBView, EveryTextGoesToTheStatusPanelWhateverItsColour) {
    TForm5 window(editionTextB);
    window.show();
    window.enterBusy();
    EXPECT_EQ(window.StatusBar1->panelText(3), " ");
    EXPECT_TRUE(window.Button1->isHidden());
    EXPECT_FALSE(window.Button2->isHidden());

    window.showNote(" Programming... ", colourBtnFace);
    EXPECT_EQ(window.StatusBar1->panelText(1), " Programming... ");
    EXPECT_TRUE(window.Button1->isHidden());

    // This grab is taken before any verdict, so the inequality check below shows the verdict
    // changed the drawing. The equal grabs of the red and green verdicts therefore mean the colour
    // is ignored.
    const QImage before = window.StatusBar1->grab().toImage();
    window.showVerdict(" CHK Error !! ", colourRed, false);
    const QImage redVerdict = window.StatusBar1->grab().toImage();
    window.showVerdict(" CHK Error !! ", colourGreen, true);
    EXPECT_EQ(window.StatusBar1->grab().toImage(), redVerdict) << "the colour is not used";
    EXPECT_NE(redVerdict, before);
    EXPECT_EQ(window.StatusBar1->panelText(1), " CHK Error !! ");
    EXPECT_FALSE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
    EXPECT_EQ(window.focusWidget(), window.Button1);
}

// Clicking Button2 while busy sends exactly one abort request to the engine. The idle buttons come
// back within the click itself, without waiting for the engine.
TEST_F(EditionBView, PlainMarkTintsThePanelAndStopReturnsToIdleAtOnce) {
    TForm5 window(editionTextB);
    window.markPlainImage(true);
    EXPECT_EQ(window.Panel1->colour(), silver);
    window.markPlainImage(false);
    EXPECT_EQ(window.Panel1->colour(), ui::qtColour(colourBtnFace));

    window.enterBusy();
    window.Button2->click();
    EXPECT_EQ(engine.abortRequested, 1);
    EXPECT_FALSE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
}

using EditionCView = WindowTest;

// In edition C the note's colour chooses its style. Black and button face both draw black, regular
// weight, in a 25 pixel cell. Green and red draw in their own colour, bold, in a 32 pixel cell.
// Every case is upright and aligned left and top.
TEST_F(EditionCView, NoteStyleFollowsItsColour) {
    TForm6 window(editionTextC);
    struct Case {
        Colour colour;
        QColor shown;
        bool bold;
        int height;
    };
    const Case cases[] = {{colourBlack, black, false, 25},
                          {colourBtnFace, black, false, 25},
                          {colourGreen, green, true, 32},
                          {colourRed, red, true, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        window.showNote("Search Device", c.colour);
        EXPECT_EQ(window.Label1->text(), "Search Device");
        EXPECT_EQ(window.Label1->fontColour(), c.shown);
        EXPECT_EQ(window.Label1->font().bold(), c.bold);
        EXPECT_FALSE(window.Label1->font().italic());
        EXPECT_NEAR(cellHeight(*window.Label1), c.height, 1);
        EXPECT_EQ(window.Label1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }
}

// Edition C enables and disables its buttons rather than hiding them. A verdict is drawn like a
// red note but centred horizontally, and it re-enables START.
TEST_F(EditionCView, VerdictIsCentredBoldAndColouredAndEndsTheRun) {
    TForm6 window(editionTextC);
    window.show();
    window.enterBusy();
    EXPECT_FALSE(window.Button1->isEnabled());
    EXPECT_TRUE(window.Button2->isEnabled());
    window.showVerdict(" not Response ", colourRed, false);
    EXPECT_EQ(window.Label1->text(), " not Response ");
    EXPECT_EQ(window.Label1->fontColour(), red);
    EXPECT_TRUE(window.Label1->font().bold());
    EXPECT_NEAR(cellHeight(*window.Label1), 32, 1);
    EXPECT_EQ(window.Label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_FALSE(window.Button2->isEnabled());
}

// boardText and versionText reach Label6 and Label7 only once identValid is set. Before that, both
// labels stay empty.
TEST_F(EditionCView, IdentificationRowsOnlyWithTheExtendedIdentification) {
    TForm6 window(editionTextC);
    BiosLine line;
    line.boardText = "TLB_R02 - 0x03";
    line.versionText = "0x09";
    window.showBiosLine(line);
    EXPECT_EQ(window.Label6->text(), "");
    EXPECT_EQ(window.Label7->text(), "");
    line.identValid = true;
    window.showBiosLine(line);
    EXPECT_EQ(window.Label6->text(), "TLB_R02 - 0x03");
    EXPECT_EQ(window.Label7->text(), "0x09");
}

// An abort also puts ProgressBar1 into its error state, besides returning the buttons to idle.
TEST_F(EditionCView, AbortReturnsToIdleAndShowsTheErrorState) {
    TForm6 window(editionTextC);
    window.enterBusy();
    window.Button2->click();
    EXPECT_EQ(engine.abortRequested, 1);
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_EQ(window.ProgressBar1->state(), ProgressState::error);
}

// The engine-level showVerdict lands in the edition C main window's Label1, and the hidden
// TForm1's Label2 stays hidden. showResendOnEditionA still writes its count into the hidden
// window's status bar panel 1.
TEST_F(WindowTest, TheEngineReportsOnTheEditionsMainWindowNotTheHiddenOne) {
    TForm6 main(editionTextC);
    TForm1 hidden(editionTextC, false);
    showVerdict(" User Abort !! ", colourRed, false);
    EXPECT_EQ(main.Label1->text(), " User Abort !! ");
    EXPECT_TRUE(hidden.Label2->isHidden());
    showResendOnEditionA(2);
    EXPECT_EQ(hidden.StatusBar1->panelText(1), "Resend 2");
}

} // namespace
} // namespace kv::test
