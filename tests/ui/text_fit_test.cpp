// The longest text each fixed-width status panel and label can carry fits the place its
// form gives it, in the font the window really draws with: each text is put in place by
// the window's own operation (a status-view call, a panel write, a caption), so a label
// carries the font that operation gives it. A failure names the face it measured.
#include "payload/version_list.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/edition_c_window.h"
#include "ui/qt/form_fonts.h"
#include "ui/qt/port_dialog.h"
#include "ui/qt/version_window.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

namespace kv::test {
namespace {

enum class Window { editionA, editionB, editionC, portDialog, versionWindow };

// How the text reaches its place.
enum class Put {
    panel,       // a write into status-bar panel `panel`
    caption,     // the label's caption, as the window's creation sets it
    verdict,     // showVerdict, red
    note,        // showNote, in `colour`
    biosLine,    // showBiosLine: edition A's Label3
    recordText,  // showBiosLine: edition A's Label4
    boardText,   // showBiosLine: edition C's Label6
    versionText, // showBiosLine: edition C's Label7
    waiting,     // edition C's clearLabel, which brings its own waiting text
    listLine,    // a line of the version window's list
};

struct FitCase {
    Window window;
    const char* control;
    Put put;
    const char* text;
    int panel = -1;
    Colour colour = colourBlack;
};

// The widest value of each formatted text: digits are the widest hexadecimal characters
// in these faces, board 32 has the longest board name, and a record text has at most 25
// characters, W the widest. The edition text is the build's default.
constexpr const char* longestBoardVerdict = "TLV_R04/385947 - Preparation 8d";
constexpr const char* editionText = "HVN 1C 01.01.05.01";

const FitCase fitCases[] = {
    {Window::editionA, "StatusBar1", Put::panel, "COM257", 0},
    {Window::editionA, "StatusBar1", Put::panel, "-----", 0},
    {Window::editionA, "StatusBar1", Put::panel, "Program 65535 (0ffff)", 1},
    {Window::editionA, "StatusBar1", Put::panel, "Program 87040 (15400)", 1},
    {Window::editionA, "StatusBar1", Put::panel, "Program EEP 1023", 1},
    {Window::editionA, "StatusBar1", Put::panel, "Invalid Port Com", 1},
    {Window::editionA, "StatusBar1", Put::panel, "Entry in PrgMode", 1},
    // The one two-name device text, "Found 33FJ128 - 24HJ128", is wider than this panel
    // in the form's own face too; its first name must show whole.
    {Window::editionA, "StatusBar1", Put::panel, "Found 33FJ128", 2},
    {Window::editionA, "StatusBar1", Put::panel, "Found 18F26k80", 2},
    {Window::editionA, "StatusBar1", Put::panel, "Unknow Device", 2},
    {Window::editionA, "StatusBar1", Put::panel, "Loaded 87040 bytes (0000 to 15400)", 3},
    {Window::editionA, "StatusBar1", Put::panel, "not suitable apparatus", 3},
    {Window::editionA, "Label1", Put::caption, editionText},
    {Window::editionA, "Label3", Put::biosLine, "BIOS:20 - TLV_R04/385947 - Preparation8d"},
    {Window::editionA, "Label4", Put::recordText, "WWWWWWWWWWWWWWWWWWWWWWWWW"},
    {Window::editionA, "Label2", Put::verdict, " Incompatible Bootloader !! "},
    {Window::editionA, "Label2", Put::verdict, longestBoardVerdict},

    {Window::editionB, "StatusBar1", Put::panel, "COM257", 0},
    {Window::editionB, "StatusBar1", Put::verdict, " Incompatible Bootloader !! ", 1},
    {Window::editionB, "StatusBar1", Put::verdict, longestBoardVerdict, 1},
    {Window::editionB, "StatusBar1", Put::panel, "Program EEP 1023", 1},
    {Window::editionB, "StatusBar1", Put::panel, "Found 33FJ128 - 24HJ128", 3},
    {Window::editionB, "StatusBar1", Put::panel, "not suitable apparatus", 3},

    {Window::editionC, "Label2", Put::caption, "FW :"},
    {Window::editionC, "Label3", Put::caption, "HW :"},
    {Window::editionC, "Label4", Put::caption, "BS :"},
    {Window::editionC, "Label5", Put::caption, editionText},
    {Window::editionC, "Label6", Put::boardText, "TLV_R04/385947 - 0x8d"},
    {Window::editionC, "Label7", Put::versionText, "0x20"},
    {Window::editionC, "Label1", Put::waiting, "Push 'Update FW' button and connect a device"},
    {Window::editionC, "Label1", Put::note, "The device is not find."},
    {Window::editionC, "Label1", Put::note, "Port not valid. Select a new port.", -1, colourRed},
    {Window::editionC, "Label1", Put::note, "Successfully updated", -1, colourGreen},
    {Window::editionC, "Label1", Put::verdict, " Incompatible Bootloader !! "},
    {Window::editionC, "Label1", Put::verdict, longestBoardVerdict},

    {Window::portDialog, "Label1", Put::caption, "Port :"},
    // Board 32 with preparation 0x89 ("VUR/NOK.", marked "RES") is the longest line.
    {Window::versionWindow, "ListBox1", Put::listLine,
     "24HJ64 - TLV_R04/385947[16PIN] - VUR/NOK.  RES[Code:89]"},
};

// Where a text ended up: what the control shows, the font it is drawn in and the width
// it may take.
struct Place {
    QString shown;
    QFont font;
    int width = 0;
};

const char* windowName(Window window) {
    switch (window) {
    case Window::editionA:
        return "edition A";
    case Window::editionB:
        return "edition B";
    case Window::editionC:
        return "edition C";
    case Window::portDialog:
        return "port dialog";
    case Window::versionWindow:
        return "version window";
    }
    return "";
}

std::string describe(const QFont& font) {
    const QFontInfo drawn(font);
    return drawn.family().toStdString() + (drawn.bold() ? " bold" : "") +
           (drawn.italic() ? " italic" : "") + ' ' + std::to_string(drawn.pixelSize()) + " px";
}

class TextFit : public WindowTest {
  protected:
    TForm1 editionA{editionTextA, true};
    TForm5 editionB{editionTextB};
    TForm6 editionC{editionTextC};
    TForm3 portDialog;
    TForm4 versionWindow;

    QWidget& window(Window which) {
        switch (which) {
        case Window::editionA:
            return editionA;
        case Window::editionB:
            return editionB;
        case Window::editionC:
            return editionC;
        case Window::portDialog:
            return portDialog;
        case Window::versionWindow:
            return versionWindow;
        }
        return editionA;
    }

    StatusView& view(Window which) {
        if (which == Window::editionB)
            return editionB;
        if (which == Window::editionC)
            return editionC;
        return editionA;
    }

    Place put(const FitCase& c) {
        QWidget* control = window(c.window).findChild<QWidget*>(c.control);
        if (!control)
            return {};
        if (auto* bar = dynamic_cast<ui::PanelStatusBar*>(control))
            return putInPanel(*bar, c);
        if (auto* list = qobject_cast<QListWidget*>(control))
            return putInList(*list, c);
        if (auto* label = qobject_cast<QLabel*>(control))
            return putInLabel(*label, c);
        return {};
    }

    Place putInPanel(ui::PanelStatusBar& bar, const FitCase& c) {
        if (c.put == Put::verdict)
            view(c.window).showVerdict(c.text, colourRed, false);
        else
            bar.setPanelText(c.panel, c.text);
        return {bar.panelText(c.panel), bar.font(), bar.panelTextRect(c.panel).width()};
    }

    Place putInLabel(QLabel& label, const FitCase& c) {
        BiosLine line;
        line.identValid = true;
        switch (c.put) {
        case Put::caption:
            label.setText(QString::fromLatin1(c.text));
            break;
        case Put::verdict:
            view(c.window).showVerdict(c.text, colourRed, false);
            break;
        case Put::note:
            view(c.window).showNote(c.text, c.colour);
            break;
        case Put::biosLine:
            line.biosText = c.text;
            view(c.window).showBiosLine(line);
            break;
        case Put::recordText:
            line.showRecordText = true;
            line.recordText = c.text;
            view(c.window).showBiosLine(line);
            break;
        case Put::boardText:
            line.boardText = c.text;
            view(c.window).showBiosLine(line);
            break;
        case Put::versionText:
            line.versionText = c.text;
            view(c.window).showBiosLine(line);
            break;
        case Put::waiting:
            editionC.clearLabel();
            break;
        case Put::panel:
        case Put::listLine:
            return {};
        }
        return {label.text(), label.font(), label.contentsRect().width()};
    }

    Place putInList(QListWidget& list, const FitCase& c) {
        list.clear();
        list.addItem(QString::fromLatin1(c.text));
        // An item's text keeps the focus frame's margin and a pixel from each side of the
        // list's inside (the build's few lines need no scroll bar).
        const int margin =
            list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        return {list.item(0)->text(), list.font(), list.maximumViewportSize().width() - 2 * margin};
    }
};

TEST_F(TextFit, TheLongestTextOfEveryFixedWidthPlaceFitsIt) {
    for (const FitCase& c : fitCases) {
        const Place place = put(c);
        const std::string where = std::string(windowName(c.window)) + ' ' + c.control +
                                  (c.panel >= 0 ? " panel " + std::to_string(c.panel) : "");
        SCOPED_TRACE(where);
        ASSERT_EQ(place.shown, c.text) << "the text did not reach its place";
        const int width = QFontMetrics(place.font).horizontalAdvance(place.shown);
        EXPECT_LE(width, place.width)
            << '"' << c.text << "\" takes " << width << " px in " << describe(place.font)
            << "; its place is " << place.width << " px";
    }
}

TEST_F(TextFit, EveryFormFaceIsDrawnByItselfOrOneOfItsSubstitutes) {
    for (const char* family : {"MS Sans Serif", "Tahoma", "Times", "Courier"}) {
        const QFont font = ui::formFont(QString::fromLatin1(family), -11);
        const QString drawn = QFontInfo(font).family();
        QStringList accepted = ui::formFontSubstitutes(QString::fromLatin1(family));
        accepted << QString::fromLatin1(family);
        EXPECT_TRUE(accepted.contains(drawn))
            << family << " is drawn in " << drawn.toStdString()
            << ", chosen by fontconfig: the font packages of scripts/setup.sh are missing";
    }
}

} // namespace
} // namespace kv::test
