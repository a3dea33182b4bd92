/*
 * Builds and drives the edition B window, which is always created as the main window.
 * buildControls stacks START and STOP in Panel1 and adds two progress bars and a five-panel status
 * bar. setUp starts the UDP listener if asked, sets the captions and sets up edition B with the
 * saved port. Runs go through runs_ with Button1 as the start control. Verdicts and notes go to
 * the status bar's status panel rather than to a label, and showBiosLine and hideVerdict do
 * nothing.
 */
#include "ui/edition_b_window.h"

#include "app/edition.h"
#include "app/edition_setup.h"
#include "app/saved_port.h"
#include "app/start_press.h"
#include "app/udp_data_handler.h"
#include "engine/engine_state.h"
#include "ui/form_fonts.h"
#include "ui/form_window.h"
#include "ui/port_dialog.h"

#include <QCoreApplication>

using kv::ui::FontStyle;
using kv::ui::formFont;
using kv::ui::fromLatin1;

namespace {

const kv::ui::FormFrame formFrame{QSize(630, 181), QPoint(274, 100), true};
const QString formFontFamily = QStringLiteral("MS Sans Serif");
// In chain mode ProgressBar1 makes room for ProgressBar2 and this gap.
constexpr int chainBarGap = 5;

QPushButton* bigButton(const QString& caption, const char* name, QWidget* parent) {
    // Every big button gets the same rectangle in its parent, so START and STOP overlap, and
    // enterBusy and leaveBusy show one at a time.
    auto* button = kv::ui::placed(new QPushButton(caption, parent), name, QRect(175, 25, 249, 65));
    button->setFont(formFont(formFontFamily, -33, FontStyle::bold));
    return button;
}

} // namespace

TForm5::TForm5(std::string_view editionText, QWidget* parent)
    : EditionMainWindow(kv::Edition::B, true, parent) {
    setObjectName("TForm5");
    buildControls();
    runs_.setStartControl(*Button1);
    setUp(editionText);
}

void TForm5::buildControls() {
    QWidget* client = kv::ui::buildClientArea(*this, formFrame);
    setFont(formFont(formFontFamily, -11));
    setWindowTitle(QStringLiteral("Upgrade"));

    Panel1 = kv::ui::placed(new kv::ui::FormPanel(client), "Panel1", QRect(8, 8, 614, 113));
    Button1 = bigButton(QStringLiteral("START"), "Button1", Panel1);
    Button2 = bigButton(QStringLiteral("STOP"), "Button2", Panel1);
    Button2->hide();
    ProgressBar1 = kv::ui::placed(new kv::ui::StateProgressBar(client), "ProgressBar1",
                                  QRect(5, 128, 617, 17));
    ProgressBar1->setSmooth(true);
    // ProgressBar2 ends where ProgressBar1 ends (464 + 158 = 622 = 5 + 617), and it stays hidden
    // unless chain mode is on.
    ProgressBar2 = kv::ui::placed(new kv::ui::StateProgressBar(client), "ProgressBar2",
                                  QRect(464, 128, 158, 17));
    ProgressBar2->setSmooth(true);
    ProgressBar2->hide();
    StatusBar1 = kv::ui::placed(new kv::ui::PanelStatusBar({50, 220, 100, 140, 20}, client),
                                "StatusBar1", QRect(0, 152, 630, 29));

    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    SerialPort1 = MainMenu1->addAction(QStringLiteral("Serial Port"));
    SerialPort1->setObjectName("SerialPort1");
    kv::ui::fixWindowSize(*this, formFrame);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(SerialPort1, &QAction::triggered, this, [this] { SerialPort1Click(); });
}

void TForm5::setUp(std::string_view editionText) {
    kv::startUdpListenerIfRequested();
    setWindowTitle(fromLatin1(kv::buildWindowCaption("Upgrade 1.1", editionText)));
    QCoreApplication::setApplicationName(fromLatin1(editionText));
    kv::setUpEditionB(editionText, kv::readSavedPort(kv::Edition::B), *StatusBar1);
    if (kv::engine.chainMode) {
        // With the built widths, ProgressBar1 shrinks to 617 - 158 - 5 = 454 and ends at 459, so
        // ProgressBar2 starts five pixels later, at 464.
        ProgressBar1->resize(ProgressBar1->width() - ProgressBar2->width() - chainBarGap,
                             ProgressBar1->height());
        ProgressBar2->show();
    }
}

void TForm5::Button1Click() {
    runs_.run([this] { kv::pressStart(kv::Edition::B, *ProgressBar1, *StatusBar1, ProgressBar2); });
}

void TForm5::Button2Click() {
    // Unlike edition A, Stop restores the START button before the stop request.
    leaveBusy();
    kv::requestStop();
}

void TForm5::SerialPort1Click() {
    if (portDialog_)
        kv::ui::showRaised(*portDialog_);
}

// The colour and success flag are unused; the text replaces the status panel and the run ends.
void TForm5::showVerdict(std::string_view text, kv::Colour, bool) {
    leaveBusy();
    StatusBar1->setPanelText(kv::engine.panelStatus, text);
}

void TForm5::showNote(std::string_view text, kv::Colour) {
    StatusBar1->setPanelText(kv::engine.panelStatus, text);
}

void TForm5::showBiosLine(const kv::BiosLine&) {}

void TForm5::markPlainImage(bool plain) {
    Panel1->setColour(plain ? kv::colourSilver : kv::colourBtnFace);
}

void TForm5::enterBusy() {
    // A single space clears the device panel when the window turns busy.
    StatusBar1->setPanelText(kv::engine.panelDevice, " ");
    Button2->show();
    Button1->hide();
}

void TForm5::leaveBusy() {
    Button2->hide();
    Button1->show();
    runs_.offerStart(true);
}

// Edition B has no verdict label; the engine hides only edition A's.
void TForm5::hideVerdict() {}
