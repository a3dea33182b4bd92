/*
 * Checks each Qt form building block on its own: the conversion of engine colour values, form font
 * heights, the indexed status bar, one-line clipped labels, the shading of bevels and panels, the
 * state progress bar, and the exception message box. Most tests draw the widget into an image with
 * grab and compare single pixels with the palette or with one another, so the results follow the
 * running style. The exception test swaps the process-wide message-box hook for a recorder that
 * appends to a shared vector, then resets the hook to null.
 */
#include "platform/message_box.h"
#include "ui/exception_display.h"
#include "ui/qt/form_colours.h"
#include "ui/qt/form_fonts.h"
#include "ui/qt/form_frames.h"
#include "ui/qt/form_label.h"
#include "ui/qt/panel_status_bar.h"
#include "ui/qt/state_progress_bar.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace kv::ui {
namespace {

// An engine colour keeps red in its low byte. For example, 0x00123456 gives red 0x56, green 0x34
// and blue 0x12.
TEST(FormColours, EngineValuesAreBlueGreenRed) {
    struct Case {
        Colour colour;
        QColor expected;
    };
    const Case cases[] = {
        {colourRed, QColor(255, 0, 0)},        {colourGreen, QColor(0, 128, 0)},
        {colourBlack, QColor(0, 0, 0)},        {colourWhite, QColor(255, 255, 255)},
        {colourSilver, QColor(192, 192, 192)}, {0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtColour(c.colour), c.expected) << std::hex << c.colour;
}

// colourBtnFace has no fixed RGB value; it follows the application palette's Button role.
TEST(FormColours, ButtonFaceIsThePalettesButtonColour) {
    EXPECT_EQ(qtColour(colourBtnFace), QGuiApplication::palette().color(QPalette::Button));
}

// formFont reads a negative height as the pixel size of the characters, so -11 gives 11. A
// positive height is the whole line cell, so the metric height lands within a pixel of it and the
// pixel size comes out smaller.
TEST(FormFonts, NegativeHeightIsTheCharacterHeightAndPositiveTheCellHeight) {
    const QFont character = formFont("Tahoma", -11, FontStyle::bold);
    EXPECT_EQ(character.pixelSize(), 11);
    EXPECT_TRUE(character.bold());
    EXPECT_EQ(character.family(), "Tahoma");

    for (int cell : {25, 32}) {
        const QFont font = formFont("Tahoma", cell, FontStyle::italic);
        EXPECT_NEAR(QFontMetrics(font).height(), cell, 1) << cell;
        EXPECT_LT(font.pixelSize(), cell) << "the cell includes the leading";
        EXPECT_TRUE(font.italic());
        EXPECT_FALSE(font.bold());
    }
}

// The constructor's four widths make four panels. Indexes 4 and -1 are out of range, so they are
// dropped and add no panel. Panel 0 was never written and reads empty.
TEST(PanelStatusBar, PanelsAreSetByIndexAndOtherIndexesIgnored) {
    PanelStatusBar bar({50, 130, 100, 50}, nullptr);
    bar.setPanelText(1, "Search Device");
    bar.setPanelText(3, "Loaded 5 bytes");
    bar.setPanelText(4, "nowhere");
    bar.setPanelText(-1, "nowhere");
    EXPECT_EQ(bar.panelCount(), 4);
    EXPECT_EQ(bar.panelText(1), "Search Device");
    EXPECT_EQ(bar.panelText(3), "Loaded 5 bytes");
    EXPECT_EQ(bar.panelText(0), "");
    EXPECT_EQ(bar.panelWidth(1), 130);

    // The bytes are read as 8-bit characters. The expected string therefore gives the same
    // characters in UTF-8.
    bar.setPanelText(1, "\xE9t\xE9");
    EXPECT_EQ(bar.panelText(1), QString::fromUtf8("\xC3\xA9t\xC3\xA9")) << "8-bit text";
}

// A caption one pixel wider than its label, in a label three lines high: the caption's
// last piece is drawn on the first line, and nothing below it, as the Windows windows
// draw it too (tests/windows/form_window_win_test.cpp).
TEST(FormLabel, ACaptionWiderThanItsLabelIsClippedOnOneLine) {
    struct Case {
        QString caption;
        // What comes before the caption's last piece.
        QString head;
    };
    const Case cases[] = {
        // Wrapped, the last word would go to a second line.
        {"Board 32 and its preparation", "Board 32 and its "},
        // Taken as mnemonics, "&&&&" would draw as "&&" and nothing would reach so far.
        {"A&&&&B", "A&&&&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        FormLabel label(c.caption, Qt::AlignLeft, nullptr);
        label.setFont(formFont("MS Sans Serif", -11));
        const QFontMetrics metrics(label.font());
        // The width is one pixel short of the caption's advance, so the caption cannot fit whole.
        // The three-line height leaves room for any wrapping to show up as ink below the first
        // line.
        const int width = metrics.horizontalAdvance(c.caption) - 1;
        label.resize(width, 3 * metrics.height());
        const QImage picture = label.grab().toImage();
        // Any pixel that differs from the label's background colour counts as ink.
        const QColor ground = label.backgroundColour();
        const int headEnd = metrics.horizontalAdvance(c.head);
        int lastPieceInk = 0;
        int inkBelow = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool ink = picture.pixelColor(x, y) != ground;
                // Ink on the first line at or right of headEnd belongs to the caption's last
                // piece. Ink below the first line would mean the caption wrapped.
                lastPieceInk += ink && y < metrics.height() && x >= headEnd;
                inkBelow += ink && y >= metrics.height();
            }
        }
        EXPECT_GT(lastPieceInk, 0);
        EXPECT_EQ(inkBelow, 0);
    }
}

// A lowered box: shadow above and left, light below and right; a frame: a shadow line
// with a light one inside it; a panel of two lowered edges, then its colour. The Windows
// windows draw them alike (tests/windows/form_window_win_test.cpp).
TEST(FormFrames, BevelsAndPanelsShowTheirShapes) {
    // dark, light and face map to the palette's Dark, Light and Window roles.
    enum Shade { dark, light, face };
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        // Pixels counted from the top left corner, or from the bottom right where
        // negative, and the shade each shows.
        std::vector<std::tuple<int, int, Shade>> pixels;
    };
    const Case cases[] = {
        {"box",
         [] { return new Bevel(forms::BevelShape::box, nullptr); },
         {{0, 0, dark}, {1, 1, face}, {-1, -1, light}}},
        {"frame",
         [] { return new Bevel(forms::BevelShape::frame, nullptr); },
         {{0, 0, dark}, {1, 1, light}, {-2, -2, dark}, {-1, -1, light}}},
        {"panel",
         [] { return new FormPanel(2, nullptr); },
         {{0, 0, dark}, {1, 1, dark}, {2, 2, face}, {-2, -2, light}, {-1, -1, light}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The widgets have no parent, so unique_ptr owns and deletes each one.
        const std::unique_ptr<QWidget> frame(c.make());
        frame->resize(40, 30);
        const QImage picture = frame->grab().toImage();
        const QPalette& colours = frame->palette();
        for (const auto& [x, y, shade] : c.pixels) {
            const QColor expected = shade == dark    ? colours.color(QPalette::Dark)
                                    : shade == light ? colours.color(QPalette::Light)
                                                     : colours.color(QPalette::Window);
            // Negative coordinates count back from the 40 by 30 size, so (-1, -1) is pixel (39,
            // 29). Only rgb is compared, so alpha is ignored.
            EXPECT_EQ(picture.pixelColor(x < 0 ? 40 + x : x, y < 0 ? 30 + y : y).rgb(),
                      expected.rgb())
                << x << ',' << y;
        }
    }
}

// The fill colour in the middle of the part of the bar a position covers.
QColor fillAt(StateProgressBar& bar, double fraction) {
    // Sampled at x = width times fraction, truncated, on the middle row. For a 200 by 16 bar, 0.5
    // gives pixel (100, 8).
    const QImage picture = bar.grab().toImage();
    return picture.pixelColor(static_cast<int>(picture.width() * fraction), picture.height() / 2);
}

TEST(StateProgressBar, StatesAreDrawnGreenYellowAndRed) {
    StateProgressBar bar(nullptr);
    bar.resize(200, 16);
    // Smooth drawing fills without block gaps, so a single sampled pixel shows the fill colour.
    bar.setSmooth(true);
    bar.setPosition(100);
    struct Case {
        ProgressState state;
        bool red, green, blue;
    };
    const Case cases[] = {{ProgressState::normal, false, true, false},
                          {ProgressState::paused, true, true, false},
                          {ProgressState::error, true, false, false}};
    // A channel counts as on above 128. Normal shows green only, paused shows red and green, and
    // error shows red only.
    for (const Case& c : cases) {
        bar.setState(c.state);
        const QColor fill = fillAt(bar, 0.5);
        EXPECT_EQ(fill.red() > 128, c.red) << static_cast<int>(c.state);
        EXPECT_EQ(fill.green() > 128, c.green) << static_cast<int>(c.state);
        EXPECT_EQ(fill.blue() > 128, c.blue) << static_cast<int>(c.state);
    }
}

TEST(StateProgressBar, PositionStaysWithinTheRangeAndFillsItsShare) {
    StateProgressBar bar(nullptr);
    bar.resize(200, 16);
    bar.setSmooth(true);
    // With a maximum of 3, position 5 clamps to 3 and -2 clamps to 0.
    bar.setMaximum(3);
    bar.setPosition(5);
    EXPECT_EQ(bar.position(), 3);
    bar.setPosition(-2);
    EXPECT_EQ(bar.position(), 0);
    // Position 1 of 3 fills about 66 of 200 pixels. The samples at x 40 and 20 fall in the fill,
    // and x 120 falls in the empty part.
    bar.setPosition(1);
    EXPECT_EQ(fillAt(bar, 0.2), fillAt(bar, 0.1)) << "a third is filled";
    EXPECT_NE(fillAt(bar, 0.6), fillAt(bar, 0.1)) << "the rest is empty";
    // Lowering the maximum to 0 pulls the position down with it.
    bar.setMaximum(0);
    EXPECT_EQ(bar.position(), 0);
}

TEST(StateProgressBar, WithoutSmoothTheBarIsARowOfBlocks) {
    StateProgressBar bar(nullptr);
    bar.resize(200, 16);
    bar.setPosition(100);
    const QImage picture = bar.grab().toImage();
    int changes = 0;
    // The scan skips three pixels at each end of row 8. More than 20 colour changes along it means
    // a row of separate blocks.
    for (int x = 3; x + 1 < picture.width() - 3; ++x) {
        if (picture.pixelColor(x, 8) != picture.pixelColor(x + 1, 8))
            ++changes;
    }
    EXPECT_GT(changes, 20);
    bar.setSmooth(true);
    const QImage smooth = bar.grab().toImage();
    // Once smooth, each compared stretch of the row is one uniform colour.
    EXPECT_EQ(smooth.pixelColor(20, 8), smooth.pixelColor(100, 8));
    EXPECT_EQ(smooth.pixelColor(101, 8), smooth.pixelColor(150, 8));
}

// Filled by recordBox; each test that uses it clears it first.
std::vector<std::string> shownTexts;

// Records the text and answers idOk, so no box ever waits for a user.
int recordBox(const std::string& text, const std::string&, unsigned) {
    shownTexts.push_back(text);
    return platform::idOk;
}

// A std::exception shows its message. A thrown int shows an empty text. The hook is reset
// afterwards so later tests do not record into shownTexts.
TEST(ExceptionDisplay, ShowsTheMessageAndAnEmptyOneForAnyOtherException) {
    shownTexts.clear();
    platform::setMessageBoxHook(&recordBox);
    showException(std::make_exception_ptr(std::runtime_error("UDP port 3004 is taken")));
    showException(std::make_exception_ptr(42));
    platform::setMessageBoxHook(nullptr);
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"UDP port 3004 is taken", ""}));
}

} // namespace
} // namespace kv::ui
