/*
 * Builds the edition C main window and runs its updates. The constructor lays out the controls,
 * hands Button1 to the run tracker as its start control, and then lets setUp set the caption, the
 * waiting text and the edition's port. "Update FW" goes through the run tracker into runUpdate,
 * which calls pressStart and turns its last search result into a note. While the update runs, the
 * engine reports through the StatusView overrides below: verdicts and notes on Label1, board and
 * version text on the lower two rows, and busy or idle on the two buttons.
 */
#include "ui/edition_c_window.h"

#include "app/edition.h"
#include "app/edition_setup.h"
#include "app/saved_port.h"
#include "app/start_press.h"
#include "engine/device_search.h"
#include "engine/engine_state.h"
#include "ui/form_fonts.h"
#include "ui/form_window.h"
#include "ui/logo_artwork.h"
#include "ui/port_dialog.h"

#include <QCoreApplication>

using kv::ui::FontStyle;
using kv::ui::formFont;
using kv::ui::FormLabel;
using kv::ui::fromLatin1;

namespace {

// The client area is 635 x 255 with the window at (183, 150); fixWindowSize later adds the menu
// bar's height to the window.
const kv::ui::FormFrame formFrame{QSize(635, 255), QPoint(183, 150)};
const QString formFontFamily = QStringLiteral("Tahoma");
// The message line's two looks: a note or the waiting text, and a coloured verdict.
constexpr int noteHeight = 25;
// Both heights are positive, so formFont takes them as cell heights: 25 for a plain note, 32 for a
// bold verdict and the row captions.
constexpr int verdictHeight = 32;

const QString waitingText = QStringLiteral("Push 'Update FW' button and connect a device");
constexpr std::string_view textPortNotValid = "Port not valid. Select a new port.";
constexpr std::string_view textNoDevice = "The device is not find.";

// Captions of the three rows: right-aligned, in the 32-pixel cell font, regular style.
FormLabel* rowLabel(const QString& caption, const char* name, QRect place, QWidget* parent) {
    auto* label = kv::ui::placed(new FormLabel(caption, Qt::AlignRight, parent), name, place);
    label->setFont(formFont(formFontFamily, verdictHeight));
    return label;
}

// Value cells start as a centred "-"; the caller chooses their height and style.
FormLabel* valueLabel(const char* name, QRect place, int height, FontStyle style, QWidget* parent) {
    auto* label =
        kv::ui::placed(new FormLabel(QStringLiteral("-"), Qt::AlignHCenter, parent), name, place);
    label->setFont(formFont(formFontFamily, height, style));
    return label;
}

} // namespace

TForm6::TForm6(std::string_view editionText, QWidget* parent)
    : EditionMainWindow(kv::Edition::C, true, parent) {
    setObjectName("TForm6");
    buildControls();
    runs_.setStartControl(*Button1);
    setUp(editionText);
}

void TForm6::buildControls() {
    QWidget* client = kv::ui::buildClientArea(*this, formFrame);
    // A negative height gives an 11-pixel character height and no cell conversion.
    setFont(formFont(formFontFamily, -11));
    setWindowTitle(QStringLiteral("Loader"));

    Button1 = kv::ui::placed(new QPushButton(QStringLiteral("Update FW"), client), "Button1",
                             QRect(8, 8, 161, 33));
    Button2 = kv::ui::placed(new QPushButton(QStringLiteral("Abort"), client), "Button2",
                             QRect(8, 47, 161, 33));
    // Abort stays off until enterBusy turns it on.
    Button2->setEnabled(false);
    Bevel1 = kv::ui::placed(new kv::ui::Bevel(client), "Bevel1", QRect(187, 13, 440, 120));
    Label2 = rowLabel(QStringLiteral("FW :"), "Label2", QRect(192, 25, 97, 32), client);
    Label3 = rowLabel(QStringLiteral("HW :"), "Label3", QRect(192, 55, 97, 32), client);
    Label4 = rowLabel(QStringLiteral("BS :"), "Label4", QRect(192, 85, 97, 32), client);
    Label5 = valueLabel("Label5", QRect(287, 25, 330, 32), verdictHeight, FontStyle::bold, client);
    Label5->setTransparent(true);
    Label6 = valueLabel("Label6", QRect(287, 55, 330, 32), noteHeight, FontStyle::regular, client);
    Label7 = valueLabel("Label7", QRect(287, 85, 330, 32), noteHeight, FontStyle::regular, client);
    Image1 = kv::ui::placed(
        new kv::ui::FormImage(kv::ui::logoPicture(), kv::ui::FormImage::Fit::stretch, client),
        "Image1", QRect(18, 93, 137, 45));
    // The message line; setUp calls clearLabel, which replaces this text with the waiting text
    // before the window is shown.
    Label1 = valueLabel("Label1", QRect(8, 165, 617, 32), verdictHeight, FontStyle::bold, client);
    Label1->setText(QStringLiteral("prova"));
    ProgressBar1 = kv::ui::placed(new kv::ui::StateProgressBar(client), "ProgressBar1",
                                  QRect(8, 203, 617, 33));
    ProgressBar1->setSmooth(true);
    // The engine writes to this status bar through statusBar(), but it stays hidden.
    StatusBar1 = kv::ui::placed(new kv::ui::PanelStatusBar({50, 220, 100, 140, 20}, client),
                                "StatusBar1", QRect(0, 242, 635, 13));
    StatusBar1->hide();

    // The menu item must be added before fixWindowSize, which reads the menu bar's height from its
    // size hint.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    ChangePort1 = MainMenu1->addAction(QStringLiteral("&Change Port"));
    ChangePort1->setObjectName("ChangePort1");
    kv::ui::fixWindowSize(*this, formFrame);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(ChangePort1, &QAction::triggered, this, [this] { ChangePort1Click(); });
}

void TForm6::setUp(std::string_view editionText) {
    // The caption is only assembled here and set at the end, after the "(N)" mark may have been
    // added to it.
    QString caption = fromLatin1(kv::buildWindowCaption("Loader 1.0", editionText));
    QCoreApplication::setApplicationName(fromLatin1(editionText));
    clearLabel();
    Label5->setText(fromLatin1(editionText));
    // Reads the port saved under edition C's key and passes it with the edition text to the
    // edition setup.
    kv::setUpEditionC(editionText, kv::readSavedPort(kv::Edition::C));
    // A negative open-port index means no port is open; because clearLabel already ran, this text
    // replaces the waiting text.
    if (kv::engine.openPortIndex < 0)
        Label1->setText(fromLatin1(textPortNotValid));
    // Texts that search with the second poll byte have no logo.
    if (kv::searchVariantOf(editionText) == 1) {
        Image1->hide();
        caption += QStringLiteral("   -(N)-");
    } else {
        Image1->show();
    }
    setWindowTitle(caption);
}

// Resets the progress bar to 0 and shows the waiting text, left-aligned, black, italic and
// note-sized, then empties the HW and BS values; Label5 keeps the edition text.
void TForm6::clearLabel() {
    ProgressBar1->setPosition(0);
    Label1->setHorizontalAlignment(Qt::AlignLeft);
    Label1->setFontColour(kv::colourBlack);
    Label1->setFont(formFont(formFontFamily, noteHeight, FontStyle::italic));
    Label1->setText(waitingText);
    Label6->clear();
    Label7->clear();
}

void TForm6::Button1Click() {
    // The update runs through the run tracker, which the base class uses to allow one update at a
    // time.
    runs_.run([this] { runUpdate(); });
}

void TForm6::runUpdate() {
    clearLabel();
    // Only two search results get a note here: no device found shows in black and note size, and
    // an unusable port shows in red, which showNote draws bold at verdict size. Any other result
    // leaves whatever the engine last displayed.
    switch (kv::pressStart(kv::Edition::C, *ProgressBar1, *StatusBar1).lastSearch) {
    case kv::searchNotFound:
        showNote(textNoDevice, kv::colourBlack);
        break;
    case kv::searchPortUnusable:
        showNote(textPortNotValid, kv::colourRed);
        break;
    default:
        break;
    }
}

// leaveBusy comes first, so Start is offered and Abort is off before the stop is requested; the
// bar then turns to its error state.
void TForm6::Button2Click() {
    leaveBusy();
    kv::requestStop();
    ProgressBar1->setState(kv::ProgressState::error);
}

// Without a dialog set yet, the click only resets the message line. Otherwise the dialog becomes a
// tool window, moves to this window's position and is raised.
void TForm6::ChangePort1Click() {
    if (portDialog_) {
        portDialog_->setWindowFlag(Qt::Tool, true);
        portDialog_->move(pos());
        kv::ui::showRaised(*portDialog_);
    }
    clearLabel();
}

// The success flag is ignored. Start is not offered again here and Abort is turned off; repaint
// draws the verdict at once instead of waiting for the event loop.
void TForm6::showVerdict(std::string_view text, kv::Colour colour, bool) {
    runs_.offerStart(false);
    Button2->setEnabled(false);
    Label1->setFont(formFont(formFontFamily, verdictHeight, FontStyle::bold));
    Label1->setHorizontalAlignment(Qt::AlignHCenter);
    Label1->setFontColour(colour);
    Label1->setText(fromLatin1(text));
    Label1->repaint();
}

void TForm6::showNote(std::string_view text, kv::Colour colour) {
    // The button-face colour shows as black. A black note is regular at note size, and any other
    // colour is bold at verdict size; for example, red gives a bold 32-pixel cell.
    const kv::Colour shown = colour == kv::colourBtnFace ? kv::colourBlack : colour;
    Label1->setFontColour(shown);
    if (shown == kv::colourBlack)
        Label1->setFont(formFont(formFontFamily, noteHeight));
    else
        Label1->setFont(formFont(formFontFamily, verdictHeight, FontStyle::bold));
    Label1->setHorizontalAlignment(Qt::AlignLeft);
    Label1->setText(fromLatin1(text));
}

void TForm6::showBiosLine(const kv::BiosLine& line) {
    // Without a valid ident, the rows keep their previous text.
    if (!line.identValid)
        return;
    Label6->setText(fromLatin1(line.boardText));
    Label7->setText(fromLatin1(line.versionText));
}

// Edition C shows no plain-image mark.
void TForm6::markPlainImage(bool) {}

// Start is off and Abort on while the engine works.
void TForm6::enterBusy() {
    Button1->setEnabled(false);
    Button2->setEnabled(true);
}

// The run tracker offers Start again; Abort goes off.
void TForm6::leaveBusy() {
    runs_.offerStart(true);
    Button2->setEnabled(false);
}

// Edition C has no verdict label of its own to hide; the engine hides only edition A's.
void TForm6::hideVerdict() {}
