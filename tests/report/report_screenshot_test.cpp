// The report page as a browser draws it: Debian's headless Chromium takes a screenshot
// of the fixture's page, which must show the page (not a blank or an error page) with
// the outcomes' colours in its charts.
#include "report/report_page.h"
#include "report/report_style.h"
#include "tests/results/report_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr const char* chromium = "/usr/bin/chromium";

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    // Three bytes a pixel, red, green, blue, row after row.
    std::vector<std::uint8_t> rgb;
};

std::optional<Picture> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Picture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

std::uint32_t rgbOf(std::string_view colour) {
    return static_cast<std::uint32_t>(std::stoul(std::string(colour.substr(1)), nullptr, 16));
}

TEST(ReportScreenshot, ChromiumDrawsThePageInTheOutcomeColours) {
    if (access(chromium, X_OK) != 0)
        GTEST_SKIP() << chromium << " is not installed (Debian's chromium; ./test installs it)";
    test::TempDir folder;
    const std::string page = folder.path() + "/report.html";
    const std::string shot = folder.path() + "/report.png";
    std::ofstream(page) << reportPage(test::reportFixture(), test::reportFixtureHeading());

    // A profile of its own, so runs side by side never share one.
    test::ChildProcess browser(chromium,
                               {"--headless", "--no-sandbox", "--disable-gpu",
                                "--disable-dev-shm-usage", "--hide-scrollbars", "--no-first-run",
                                "--user-data-dir=" + folder.path() + "/profile",
                                "--window-size=1000,1400", "--virtual-time-budget=5000",
                                "--screenshot=" + shot, "file://" + page},
                               {{"HOME", folder.path()}});
    ASSERT_EQ(browser.wait(std::chrono::seconds(120)), 0) << browser.standardError();
    const auto picture = readPng(shot);
    ASSERT_TRUE(picture) << "no PNG at " << shot << ": " << browser.standardError();
    ASSERT_EQ(picture->width, 1000u);
    ASSERT_EQ(picture->height, 1400u);

    std::set<std::uint32_t> colours;
    std::size_t white = 0;
    std::size_t programmed = 0;
    std::size_t failed = 0;
    for (std::size_t i = 0; i + 2 < picture->rgb.size(); i += 3) {
        const std::uint32_t rgb =
            picture->rgb[i] << 16 | picture->rgb[i + 1] << 8 | picture->rgb[i + 2];
        colours.insert(rgb);
        white += rgb == 0xFFFFFF;
        programmed += rgb == rgbOf(programmedOutcome.colour);
        failed += rgb == rgbOf(failedOutcome.colour);
    }
    const std::size_t pixels = picture->rgb.size() / 3;
    // Text in several greys and colours, smoothed at its edges: a drawn page has hundreds of
    // colours where a blank or a bare error page has a handful.
    EXPECT_GT(colours.size(), 100u);
    EXPECT_LT(white, pixels * 97 / 100) << "the page is (nearly) blank";
    // The bars of the devices per day, the legend and the totals, whole areas of each.
    EXPECT_GT(programmed, 1000u);
    EXPECT_GT(failed, 100u);
}

} // namespace
} // namespace kv
