// What creating and closing each edition window does, and the handlers that work
// outside a run.
#include "engine/engine_state.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/edition_c_window.h"
#include "ui/qt/port_dialog.h"
#include "ui/qt/version_window.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace kv::test {
namespace {

// Turns an engine string into a QString byte by byte as Latin-1, so it can be compared with window
// texts.
QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

using EditionAWindow = WindowTest;

// Which logo shows depends on the text. "QD220x 01.12", "WZA 1.0", "TX.5 3" and "VELOS 2" show
// Image1. "VUR15.4 00.04", "T 1.0" and lowercase "qd220 1.0" show Image2. "QD880 02.01" and "NEB
// 1.0" show neither.
TEST_F(EditionAWindow, LogoFollowsTheEditionText) {
    struct Case {
        const char* text;
        bool image1, image2;
    };
    const Case cases[] = {
        {"QD880 02.01", false, false},  {"NEB 1.0", false, false}, {"QD220x 01.12", true, false},
        {"WZA 1.0", true, false},       {"TX.5 3", true, false},   {"VELOS 2", true, false},
        {"VUR15.4 00.04", false, true}, {"T 1.0", false, true},    {"qd220 1.0", false, true},
    };
    for (const Case& c : cases) {
        // Status views are cleared before every window, as the fixture does once per test, so each
        // case starts from an empty registry.
        clearStatusViews();
        TForm1 window(c.text, true);
        EXPECT_EQ(!window.Image1->isHidden(), c.image1) << c.text;
        EXPECT_EQ(!window.Image2->isHidden(), c.image2) << c.text;
    }
}

TEST_F(EditionAWindow, CaptionsShowTheEditionText) {
    TForm1 window(editionTextA, true);
    EXPECT_EQ(window.windowTitle(), latin1(buildTitleText(editionTextA)));
    // The title is the program name and version, the edition text, three spaces and an opening
    // bracket.
    EXPECT_TRUE(window.windowTitle().startsWith("Updater 2.7 - VUR15.4 00.04   [ "));
    EXPECT_EQ(window.Label1->text(), latin1(editionTextA));
    EXPECT_EQ(QCoreApplication::applicationName(), latin1(editionTextA));
}

// Change port hides Label2 and Label3 but keeps Label4. It opens the port dialog without making it
// modal.
TEST_F(EditionAWindow, ChangePortHidesVerdictAndIdentificationLineButNotTheText) {
    TForm1 window(editionTextA, true);
    TForm3 dialog;
    TForm4 versions;
    window.setCompanions(&dialog, &versions);
    window.show();
    // These labels start hidden, so they are shown first to make the hiding observable.
    for (QWidget* label : {window.Label2, window.Label3, window.Label4})
        label->show();
    window.S1->trigger();
    EXPECT_TRUE(window.Label2->isHidden());
    EXPECT_TRUE(window.Label3->isHidden());
    EXPECT_FALSE(window.Label4->isHidden());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
}

TEST_F(EditionAWindow, DoubleClickOnTheEditionLabelOpensTheVersionWindow) {
    TForm1 window("QD880 02.01", true);
    TForm3 dialog;
    TForm4 versions;
    window.setCompanions(&dialog, &versions);
    // Sends a real mouse event rather than calling the handler, so the label's own double-click
    // wiring is exercised.
    const QPointF inside(5, 5);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, inside, window.Label1->mapToGlobal(inside),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Label1, &doubleClick);
    EXPECT_TRUE(versions.isVisible());
    // Expected title: the edition text, three spaces, then build time and date in brackets.
    EXPECT_EQ(versions.windowTitle(), QStringLiteral("QD880 02.01   [ ") + latin1(buildTime()) +
                                          " - " + latin1(buildDate()) + " ]");
}

// Edition C breaks to the final return, which also covers any value outside the three cases.
std::unique_ptr<QMainWindow> createMainWindow(Edition edition) {
    switch (edition) {
    case Edition::A:
        return std::make_unique<TForm1>(editionTextA, true);
    case Edition::B:
        return std::make_unique<TForm5>(editionTextB);
    case Edition::C:
        break;
    }
    return std::make_unique<TForm6>(editionTextC);
}

// Editions A and B expect an open index one below the port and show COM(port+1): saved 11 gives
// 11, 10 and COM12, and saved -1 shows "-----". Saved 70000 expects 4464, which is 70000 - 65536.
// Edition C expects an open index one above the port and reads "abc" as port 0.
TEST_F(WindowTest, SavedPortIsReadAtCreationAndWrittenAtClose) {
    struct Case {
        Edition edition;
        const char* saved; // nullptr: nothing saved
        std::int16_t portIndex;
        std::int16_t openPortIndex;
        const char* portPanel; // nullptr: the window writes no port panel
    };
    const Case cases[] = {
        {Edition::A, nullptr, 0, -1, "COM1"},  {Edition::A, "11", 11, 10, "COM12"},
        {Edition::A, "-1", -1, -2, "-----"},   {Edition::A, "70000", 4464, 4463, "COM4465"},
        {Edition::B, nullptr, 0, -1, "COM1"},  {Edition::B, "12", 12, 11, "COM13"},
        {Edition::C, nullptr, 0, -1, nullptr}, {Edition::C, "abc", 0, 1, nullptr},
        {Edition::C, "4", 4, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "edition " << static_cast<int>(c.edition) << ", saved "
                                          << (c.saved ? c.saved : "nothing"));
        // Each case gets its own settings folder, so no case sees an earlier value and the other
        // editions must read empty.
        TempDir settings;
        ScopedEnv settingsHere("KESTROVAN_SETTINGS_DIR", settings.path());
        clearStatusViews();
        if (c.saved)
            saveSetting(c.edition, c.saved);
        auto window = createMainWindow(c.edition);
        EXPECT_EQ(engine.portIndex, c.portIndex);
        EXPECT_EQ(engine.openPortIndex, c.openPortIndex);
        if (c.portPanel) {
            auto* bar = window->findChild<ui::PanelStatusBar*>("StatusBar1");
            EXPECT_EQ(bar->panelText(0), c.portPanel);
        }

        // The index is changed just before closing. Reading "-1" back shows that closing writes
        // the current index, not the value read at creation.
        engine.portIndex = -1;
        window->close();
        EXPECT_EQ(savedSetting(c.edition), "-1");
        // Closing writes only its own edition's value.
        for (Edition other : {Edition::A, Edition::B, Edition::C}) {
            if (other != c.edition) {
                EXPECT_EQ(savedSetting(other), "") << "editions keep their own value";
            }
        }
    }
}

// A TForm1 built with false, as the hidden one in editions B and C, neither reads nor writes the
// saved port. The index stays what TForm5 read, and closing leaves both stored values as they
// were.
TEST_F(WindowTest, HiddenEditionAWindowNeverTouchesTheSavedPort) {
    saveSetting(Edition::A, "5");
    saveSetting(Edition::B, "2");
    TForm5 main(editionTextB);
    {
        TForm1 hidden(editionTextB, false);
        EXPECT_EQ(engine.portIndex, 2) << "the edition A value was not read";
        EXPECT_EQ(hidden.windowTitle(), "RELEASE");
        EXPECT_EQ(hidden.Label1->text(), "QD220x 01.1x");
        EXPECT_FALSE(hidden.Image1->isHidden()) << "as designed";
        engine.portIndex = 9;
        hidden.close();
        EXPECT_EQ(savedSetting(Edition::A), "5");
        EXPECT_EQ(savedSetting(Edition::B), "2");
    }
    // The index set before the hidden window closed survives its destruction.
    EXPECT_EQ(engine.portIndex, 9);
}

using EditionBWindow = WindowTest;

// Edition B's title puts three spaces around the edition text and ends with the build date. The
// window sets panel device 3 and chain mode 0, so ProgressBar2 stays hidden and ProgressBar1 keeps
// its full 617 width.
TEST_F(EditionBWindow, CaptionDeviceTextsPanelAndNoChainMode) {
    TForm5 window(editionTextB);
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Upgrade 1.1 -   HVN 1C 01.01.05.01   - ") + latin1(buildDate()));
    EXPECT_EQ(QCoreApplication::applicationName(), latin1(editionTextB));
    EXPECT_EQ(engine.panelDevice, 3);
    EXPECT_EQ(engine.chainMode, 0);
    EXPECT_TRUE(window.ProgressBar2->isHidden());
    EXPECT_EQ(window.ProgressBar1->width(), 617);
}

// "HVN JOR 2.0" turns on chain mode. That shows ProgressBar2 and shortens ProgressBar1 from 617 to
// 454, so it ends at x 459, five pixels before ProgressBar2 at 464.
TEST_F(EditionBWindow, ChainModeMakesRoomForTheImageCount) {
    TForm5 window("HVN JOR 2.0");
    EXPECT_EQ(engine.chainMode, 1);
    EXPECT_FALSE(window.ProgressBar2->isHidden());
    EXPECT_EQ(window.ProgressBar1->geometry(), QRect(5, 128, 454, 17));
}

TEST_F(EditionBWindow, SerialPortOpensTheDialog) {
    TForm5 window(editionTextB);
    TForm3 dialog;
    window.setPortDialog(&dialog);
    window.SerialPort1->trigger();
    EXPECT_TRUE(dialog.isVisible());
}

using EditionCWindow = WindowTest;

// searchVariant is reset before each window, so the value comes from that window alone. Texts
// without the logo get "   -(N)-" added to the caption. For example, "ZINDA 1.0" gives variant 2
// with the logo, but "ZINDA KEH 1" gives variant 1 without it.
TEST_F(EditionCWindow, SearchVariantLogoAndCaptionFollowTheEditionText) {
    struct Case {
        const char* text;
        std::uint8_t variant;
        bool logo;
    };
    const Case cases[] = {
        {"QD220 01.02", 0, true}, {"ZINDA 1.0", 2, true},  {"WZA 1.0", 1, false},
        {"X.DUVREL", 1, false},   {"LYF 3", 1, false},     {"KEH 3", 1, false},
        {"FJA 3", 1, false},      {"GALVERO 1", 1, false}, {"ZINDA KEH 1", 1, false},
    };
    for (const Case& c : cases) {
        clearStatusViews();
        engine.searchVariant = 0;
        TForm6 window(c.text);
        EXPECT_EQ(engine.searchVariant, c.variant) << c.text;
        EXPECT_EQ(!window.Image1->isHidden(), c.logo) << c.text;
        QString caption =
            QStringLiteral("Loader 1.0 -   ") + c.text + "   - " + latin1(buildDate());
        if (!c.logo)
            caption += "   -(N)-";
        EXPECT_EQ(window.windowTitle(), caption);
        EXPECT_EQ(window.Label5->text(), c.text);
    }
}

// The fixture's settings folder is empty, so no port is saved. The message line asks for a port in
// black italics, and panel 0 stays empty.
TEST_F(EditionCWindow, WithoutASavedPortTheMessageLineAsksForOne) {
    TForm6 window(editionTextC);
    EXPECT_EQ(window.Label1->text(), "Port not valid. Select a new port.");
    EXPECT_TRUE(window.Label1->font().italic()) << "in the waiting style";
    EXPECT_EQ(window.Label1->fontColour(), QColor(Qt::black));
    EXPECT_EQ(window.StatusBar1->panelText(0), "") << "edition C writes no port panel";
}

// With a saved port, the line starts on its normal prompt. The note, Label6 and progress position
// are set first, so clearing them on Change Port is observable. The dialog must open as a tool
// window at the main window's own position.
TEST_F(EditionCWindow, ChangePortShowsTheDialogAtTheWindowCornerAndClearsTheLine) {
    saveSetting(Edition::C, "2");
    TForm6 window(editionTextC);
    TForm3 dialog;
    window.setPortDialog(&dialog);
    window.move(300, 220);
    window.show();
    // Replaces the line so that returning to the default prompt can be seen.
    window.showNote("The device is not find.", colourBlack);
    window.Label6->setText("x");
    window.ProgressBar1->setPosition(40);
    window.ChangePort1->trigger();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(dialog.pos(), window.pos());
    EXPECT_EQ(window.Label1->text(), "Push 'Update FW' button and connect a device");
    EXPECT_EQ(window.Label6->text(), "");
    EXPECT_EQ(window.ProgressBar1->position(), 0);
}

} // namespace
} // namespace kv::test
