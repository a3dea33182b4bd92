/*
 * Builds and drives the edition A window. buildControls places the fixed-geometry controls and
 * wires their signals. Only for the main window, setUpAsMainWindow starts the UDP listener if
 * asked, picks the logo from the edition text, sets the captions and sets up edition A with the
 * saved port. Runs go through runs_ with Button1 as the start control. The engine reports back
 * through the show, mark, enter, leave and hide overrides, which swap Update and Stop and fill the
 * verdict, note and BIOS labels. The port dialog and version window come later through
 * setCompanions, so their handlers check for null.
 */
#include "ui/edition_a_window.h"

#include "app/edition.h"
#include "app/edition_setup.h"
#include "app/saved_port.h"
#include "app/start_press.h"
#include "app/udp_data_handler.h"
#include "engine/engine_state.h"
#include "ui/form_fonts.h"
#include "ui/form_window.h"
#include "ui/logo_artwork.h"
#include "ui/port_dialog.h"
#include "ui/version_window.h"

#include <QCoreApplication>
#include <array>

using kv::ui::Bevel;
using kv::ui::FontStyle;
using kv::ui::formFont;
using kv::ui::FormImage;
using kv::ui::FormLabel;
using kv::ui::fromLatin1;

namespace {

// This is the client size and screen position; fixWindowSize applies it once the menu bar has been
// added.
const kv::ui::FormFrame formFrame{QSize(511, 265), QPoint(137, 200)};
const QString formFontFamily = QStringLiteral("MS Sans Serif");

// Products without a logo hide both pictures; a text with none of the designed-logo
// tokens shows the icon (Image2) instead of the picture (Image1).
constexpr std::array<std::string_view, 2> noLogoTokens{"QD880", "NEB"};
constexpr std::array<std::string_view, 9> designedLogoTokens{"QD",  "WZA", "KEH",   "NEB",  "T.",
                                                             "TX.", "X.",  "VELOK", "VELOS"};

} // namespace

TForm1::TForm1(std::string_view editionText, bool mainWindow, QWidget* parent)
    : EditionMainWindow(kv::Edition::A, mainWindow, parent) {
    setObjectName("TForm1");
    buildControls();
    // This needs Button1, so it must follow buildControls.
    runs_.setStartControl(*Button1);
    if (mainWindow)
        setUpAsMainWindow(editionText);
}

void TForm1::buildControls() {
    QWidget* client = kv::ui::buildClientArea(*this, formFrame);
    setFont(formFont(formFontFamily, -11));
    setWindowTitle(QStringLiteral("RELEASE"));

    // Update and Stop share one rectangle, and enterBusy and leaveBusy keep only one of them
    // visible.
    Button1 = kv::ui::placed(new QPushButton(QStringLiteral("&Update"), client), "Button1",
                             QRect(8, 8, 75, 25));
    Button2 = kv::ui::placed(new QPushButton(QStringLiteral("&Stop"), client), "Button2",
                             QRect(8, 8, 75, 25));
    Button2->hide();
    Image1 = kv::ui::placed(new FormImage(kv::ui::logoPicture(), FormImage::Fit::stretch, client),
                            "Image1", QRect(368, 0, 137, 45));
    Image2 = kv::ui::placed(new FormImage(kv::ui::logoIcon(), FormImage::Fit::proportional, client),
                            "Image2", QRect(368, 8, 135, 25));
    Image2->hide();
    Bevel1 = kv::ui::placed(new Bevel(client), "Bevel1", QRect(8, 48, 497, 50));
    // This is a placeholder caption that the hidden window keeps; setUpAsMainWindow replaces it
    // with the edition text.
    Label1 = kv::ui::placed(new FormLabel(QStringLiteral("QD220x 01.1x"), Qt::AlignHCenter, client),
                            "Label1", QRect(10, 51, 493, 45));
    Label1->setFont(formFont(QStringLiteral("Times"), -40, FontStyle::bold));
    Bevel2 = kv::ui::placed(new Bevel(client), "Bevel2", QRect(8, 110, 497, 108));
    Label3 =
        kv::ui::placed(new FormLabel(QStringLiteral("Bios-Print-Prepar"), Qt::AlignHCenter, client),
                       "Label3", QRect(13, 119, 484, 29));
    Label3->setFont(formFont(formFontFamily, -24, FontStyle::bold));
    Label3->hide();
    Label4 = kv::ui::placed(new FormLabel(QStringLiteral("Release"), Qt::AlignHCenter, client),
                            "Label4", QRect(13, 156, 484, 20));
    Label4->setFont(formFont(formFontFamily, -16, FontStyle::bold));
    Label4->hide();
    Label2 = kv::ui::placed(new FormLabel(QStringLiteral("Label2"), Qt::AlignHCenter, client),
                            "Label2", QRect(13, 182, 484, 29));
    Label2->setFont(formFont(formFontFamily, -24, FontStyle::bold));
    Label2->hide();
    ProgressBar1 = kv::ui::placed(new kv::ui::StateProgressBar(client), "ProgressBar1",
                                  QRect(8, 224, 497, 16));
    StatusBar1 = kv::ui::placed(new kv::ui::PanelStatusBar({50, 130, 100, 50}, client),
                                "StatusBar1", QRect(0, 246, 511, 19));

    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    S1 = MainMenu1->addAction(QStringLiteral("&Change port"));
    S1->setObjectName("S1");
    kv::ui::fixWindowSize(*this, formFrame);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(S1, &QAction::triggered, this, [this] { S1Click(); });
    connect(Label1, &FormLabel::doubleClicked, this, [this] { Label1DblClick(); });
}

void TForm1::setUpAsMainWindow(std::string_view editionText) {
    kv::startUdpListenerIfRequested();
    chooseLogo(editionText);
    setWindowTitle(fromLatin1(kv::buildTitleText(editionText)));
    QCoreApplication::setApplicationName(fromLatin1(editionText));
    Label1->setText(fromLatin1(editionText));
    kv::setUpEditionA(kv::readSavedPort(kv::Edition::A), *StatusBar1);
}

void TForm1::chooseLogo(std::string_view editionText) {
    // noLogoTokens is tested first, so a text containing NEB hides both pictures even though NEB
    // is also a designed-logo token. A text matching a designed token leaves Image1 shown and
    // Image2 hidden, as buildControls left them.
    if (kv::hasAnyToken(editionText, noLogoTokens)) {
        Image1->hide();
        Image2->hide();
    } else if (!kv::hasAnyToken(editionText, designedLogoTokens)) {
        Image1->hide();
        Image2->show();
    }
}

void TForm1::setCompanions(TForm3* portDialog, TForm4* versionWindow) {
    portDialog_ = portDialog;
    versionWindow_ = versionWindow;
}

void TForm1::Button1Click() {
    runs_.run([this] { kv::pressStart(kv::Edition::A, *ProgressBar1, *StatusBar1); });
}

// Stop hides itself before the stop request, and Update comes back only through leaveBusy.
void TForm1::Button2Click() {
    Button2->hide();
    kv::requestStop();
}

void TForm1::S1Click() {
    // The verdict and BIOS labels are hidden and repainted at once, before the dialog is raised.
    Label2->hide();
    Label2->repaint();
    Label3->hide();
    Label3->repaint();
    if (portDialog_)
        kv::ui::showRaised(*portDialog_);
}

void TForm1::Label1DblClick() {
    if (!versionWindow_)
        return;
    // For a label text E, the caption reads "E   [ time - date ]", using the build's time and
    // date.
    const QString caption = Label1->text() + QStringLiteral("   [ ") + fromLatin1(kv::buildTime()) +
                            QStringLiteral(" - ") + fromLatin1(kv::buildDate()) +
                            QStringLiteral(" ]");
    versionWindow_->showVersions(caption);
}

// A verdict ends the run: it shows white text on the given colour, then leaveBusy restores Update
// and offers a new start. The success flag is not used here.
void TForm1::showVerdict(std::string_view text, kv::Colour colour, bool) {
    Label2->setText(fromLatin1(text));
    Label2->show();
    Label2->setBackgroundColour(colour);
    Label2->setFontColour(kv::colourWhite);
    leaveBusy();
}

// Unlike a verdict, a note uses black text and leaves the busy state unchanged.
void TForm1::showNote(std::string_view text, kv::Colour colour) {
    Label2->setText(fromLatin1(text));
    Label2->show();
    Label2->setBackgroundColour(colour);
    Label2->setFontColour(kv::colourBlack);
}

void TForm1::showBiosLine(const kv::BiosLine& line) {
    Label3->setText(fromLatin1(line.biosText));
    Label3->show();
    Label3->setBackgroundColour(kv::colourBtnFace);
    Label3->setFontColour(kv::colourBlack);
    Label3->repaint();
    // Without record text Label4 is hidden, so the previous record line does not linger.
    if (!line.showRecordText) {
        Label4->hide();
        return;
    }
    Label4->setText(fromLatin1(line.recordText));
    Label4->show();
    Label4->setBackgroundColour(kv::colourBtnFace);
    Label4->setFontColour(kv::colourBlack);
    Label4->repaint();
}

void TForm1::markPlainImage(bool plain) {
    Label1->setBackgroundColour(plain ? kv::colourSilver : kv::colourBtnFace);
}

void TForm1::enterBusy() {
    Button2->show();
    Button1->hide();
}

void TForm1::leaveBusy() {
    Button2->hide();
    Button1->show();
    runs_.offerStart(true);
}

// This hides only the verdict label; BIOS lines stay until S1Click hides them or showBiosLine
// replaces them.
void TForm1::hideVerdict() {
    Label2->hide();
}
