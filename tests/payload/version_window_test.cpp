/*
 * Tests the version window TForm4 under the offscreen Qt platform. Each test resets and rebuilds
 * the catalogue, may place or clear slots, and then calls showVersions. showVersions sets the
 * title from its argument, shows the window and fills ListBox1 with a heading, a separator and one
 * line per version-list entry. The tests also check the controls' names and geometry, that the OK
 * button hides the window, and that the list uses a fixed-pitch font.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include "payload/catalogue_slots.h"
#include "payload/payload_catalogue.h"
#include "tests/payload/test_images.h"
#include "ui/qt/version_window.h"

namespace {

class VersionWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        kv::resetPayloadStorage();
        kv::buildPayloadCatalogue();
    }
    void TearDown() override { kv::resetPayloadStorage(); }

    // Collects the visible texts of ListBox1 in order, so a whole list can be compared at once.
    static QStringList lines(const TForm4& window) {
        QStringList texts;
        for (int i = 0; i < window.ListBox1->count(); ++i)
            texts << window.ListBox1->item(i)->text();
        return texts;
    }
};

TEST_F(VersionWindow, ShippedBuildListsHeadingSeparatorAndTheColumnSixImage) {
    TForm4 window;
    // Before showVersions the window has its default title and stays hidden.
    EXPECT_EQ(window.windowTitle(), "Version ..");
    EXPECT_FALSE(window.isVisible());
    window.showVersions("QD220x 01.1x   [ 10:00:00 - Jan  1 2024 ]");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "QD220x 01.1x   [ 10:00:00 - Jan  1 2024 ]");
    EXPECT_EQ(lines(window), (QStringList{"Device - Print          - Preparation",
                                          "-------------------------------------",
                                          "24HJ64 - TLV_R0x[16PIN] - CAN   [Code:04]"}));
}

TEST_F(VersionWindow, ShowingAgainRebuildsTheListInsteadOfDoublingIt) {
    TForm4 window;
    window.showVersions("A");
    const QStringList first = lines(window);
    // Clicking OK hides the window. The second showVersions must clear the old rows first, or the
    // list would hold six lines instead of three.
    window.Button1->click();
    EXPECT_FALSE(window.isVisible());
    window.showVersions("B");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(lines(window), first);
}

TEST_F(VersionWindow, BoardSpecificImagesOfTheSecondGroupAreListedInRowOrder) {
    kv::clearSlot(0, 6);
    kv::placeImage(5, 1, kv::test::scrambledImage(1, kv::test::programWithIdent(900, 14, 5, 0x81)));
    kv::placeImage(2, 1, kv::test::scrambledImage(1, kv::test::programWithIdent(900, 14, 2, 0x04)));
    TForm4 window;
    window.showVersions("Versions");
    // The six-character padded name "2580  " joined with " - " gives the three spaces before the
    // dash.
    EXPECT_EQ(lines(window), (QStringList{"Device - Print          - Preparation",
                                          "-------------------------------------",
                                          "2580   - TLB_R02[14PIN] - CAN   [Code:04]",
                                          "2580   - TLD_R01[16PIN] - CAN+SPI  RES[Code:81]"}));
}

TEST_F(VersionWindow, BuildWithoutListedImagesShowsOnlyTheHeading) {
    kv::clearSlot(0, 6);
    TForm4 window;
    window.showVersions("Versions");
    // With nothing listed, only the heading and the separator remain.
    EXPECT_EQ(lines(window).size(), 2);
}

TEST_F(VersionWindow, ControlsCarryTheirFormNamesAndLayout) {
    TForm4 window;
    EXPECT_EQ(window.findChild<QListWidget*>("ListBox1"), window.ListBox1);
    EXPECT_EQ(window.findChild<QPushButton*>("Button1"), window.Button1);
    EXPECT_EQ(window.Button1->text(), "&Ok");
    // Geometries are in pixels relative to the window.
    EXPECT_EQ(window.ListBox1->geometry(), QRect(8, 10, 373, 184));
    EXPECT_EQ(window.Button1->geometry(), QRect(303, 204, 75, 26));
    EXPECT_EQ(window.size(), QSize(396, 234));
}

TEST_F(VersionWindow, ListColumnsLineUpInAFixedPitchFace) {
    TForm4 window;
    window.showVersions("Versions");
    const QFontMetrics metrics(window.ListBox1->font());
    EXPECT_TRUE(QFontInfo(window.ListBox1->font()).fixedPitch())
        << QFontInfo(window.ListBox1->font()).family().toStdString();
    // In a fixed-pitch face narrow and wide letters advance equally, so the " - " separators of
    // all lines line up.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
              metrics.horizontalAdvance(QStringLiteral("MMMM")));
}

} // namespace

int main(int argc, char** argv) {
    // Windows under test never need a display, also when ctest lists the tests.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before any test builds a widget, and it is made after the platform
    // variable is set so that variable takes effect.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
