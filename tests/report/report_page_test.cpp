/*
 * Tests the HTML report that reportPage builds from a ReportFigures and a ReportHeading, and the
 * text, escaping and scale helpers it uses. Most checks search the finished page for literal
 * fragments; countOf, elementOf and attributesOf cut out occurrences, one element, or the
 * whole-number attributes of SVG shapes, so bar positions and sizes are compared as numbers.
 */
#include "report/chart_scale.h"
#include "report/html_text.h"
#include "report/report_page.h"
#include "report/report_text.h"
#include "tests/results/report_fixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace kv {
namespace {

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search restarts one character after each find, so overlapping occurrences count too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The element of the page that starts with opening, up to its end.
std::string elementOf(const std::string& page, const std::string& opening,
                      const std::string& closing) {
    const auto from = page.find(opening);
    if (from == std::string::npos)
        return {};
    // The element runs from the opening to the end of the first closing after it; an empty string
    // means the opening was not found.
    return page.substr(from, page.find(closing, from) + closing.size() - from);
}

// The whole-number attribute name of each element of kind and class in an SVG chart.
std::vector<int> attributesOf(const std::string& svg, const std::string& kind,
                              const std::string& cssClass, const std::string& name) {
    std::vector<int> values;
    // Only attributes written before class in the tag are captured, and the class must match
    // exactly.
    const std::regex element("<" + kind + " ([^>]*)class=\"" + cssClass + "\"");
    // \b keeps a name such as y from matching the end of cy.
    const std::regex attribute("\\b" + name + "=\"(-?[0-9]+)\"");
    for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
        const std::string attributes = (*it)[1];
        std::smatch value;
        if (std::regex_search(attributes, value, attribute))
            values.push_back(std::stoi(value[1]));
    }
    return values;
}

TEST(ReportPage, ShowsEveryFigure) {
    const std::string page = reportPage(test::reportFixture(), test::reportFixtureHeading());
    // Yield is programmed over programmed plus failed, 348 / 386 giving 90.2 %; verdict shares are
    // of the 38 failed devices, 17 / 38 being 44.7 %, and the cumulative column adds them up to
    // 100.0 %.
    const char* figures[] = {
        "<h1>Kestrovan yield report</h1>",
        "postgresql://qa@db.factory.example/quality",
        "from 2026-12-14T00:00:00Z, before 2026-12-17T00:00:00Z",
        "all stations",
        "from 2026-12-14T06:58:12Z to 2026-12-16T15:40:09Z",
        "bench-1, bench-2",
        "2026-12-17T08:00:00Z",
        // The totals: programmed, failed, yield, programmed per hour, bench time.
        "<dd class=\"programmed\">348</dd>",
        "<dd class=\"failed\">38</dd>",
        "<dd>90.2 %</dd>",
        "<dd>40.0</dd>",
        "<dd>8:42 h</dd>",
        // Records without a device by cause, a station's fault among them.
        "<td>worker hung</td><td class=\"number\">2</td>",
        "3 records where no device answered",
        // A day of a station: programmed, failed, no device.
        "<td>2026-12-15</td><td>bench-2</td><td class=\"number\">58</td><td "
        "class=\"number\">11</td><td class=\"number\">2</td>",
        // Verdicts trimmed, with their share and cumulative share of the failed devices.
        "<td>CHK Error !!</td><td class=\"number\">17</td><td class=\"number\">44.7 %</td><td "
        "class=\"number\">44.7 %</td>",
        "<td>Device not found</td><td class=\"number\">9</td><td class=\"number\">23.7 %</td><td "
        "class=\"number\">68.4 %</td>",
        "<td>Timeout</td><td class=\"number\">2</td><td class=\"number\">5.3 %</td><td "
        "class=\"number\">100.0 %</td>",
        "Verify &lt;script&gt;alert(1)&lt;/script&gt; &amp; \\x1B[2J",
        // The durations of an image: updates, p10, median, p90 in seconds.
        "<td>18F26K80</td><td>9c241eb1a0f3</td><td class=\"number\">212</td><td "
        "class=\"number\">3.8</td><td class=\"number\">4.1</td><td class=\"number\">4.7</td>",
        "<td>2026-12-15</td><td class=\"number\">145</td><td class=\"number\">31</td>",
        "<td>no USB adapter</td><td class=\"number\">70</td><td class=\"number\">6</td>",
        "<td>2026-12-16T15:38:51Z</td><td>bench-2</td><td>COM34</td><td>A10KZP3X</td><td>18F26K80"
        "</td><td>CHK Error !!</td>",
    };
    for (const char* figure : figures)
        EXPECT_NE(page.find(figure), std::string::npos) << figure;
    EXPECT_EQ(page.find("9c241eb1a0f3d"), std::string::npos) << "a digest is shown in 12 digits";
    EXPECT_EQ(page.find(" CHK Error !! "), std::string::npos) << "verdicts are trimmed";
}

TEST(ReportPage, StandsAloneAndNeverRunsTextFromTheRecords) {
    const std::string page = reportPage(test::reportFixture(), test::reportFixtureHeading());
    // rfind from position 0 can only match at the start, so the page must begin with exactly this
    // head.
    EXPECT_EQ(
        page.rfind("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    EXPECT_EQ(countOf(page, "<title>"), 1u);
    EXPECT_NE(page.find("@page { size: A4; margin: 15mm }"), std::string::npos);
    EXPECT_NE(page.find("print-color-adjust: exact"), std::string::npos);
    EXPECT_NE(page.find("break-inside: avoid"), std::string::npos);
    // No script, link, loaded resource or raw escape byte may appear, so the page needs nothing
    // outside itself and record text only ever shows as text.
    for (const char* outside :
         {"<script", "src=", "href=", "http:", "https:", "url(", "@import", "@font-face", "\x1B"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_TRUE(page.ends_with("</html>\n"));
}

TEST(ReportPage, EachChartIsAnImageWithATitleAndItsTableAfterIt) {
    const std::string page = reportPage(test::reportFixture(), test::reportFixtureHeading());
    // Devices per day, failures, durations, resends per day and per adapter.
    EXPECT_EQ(countOf(page, "<svg"), 5u);
    // The charts' tables, the records without a device by cause, and the last failures.
    EXPECT_EQ(countOf(page, "<table>"), 7u);
    for (auto at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
        const std::string svg = page.substr(at, page.find("</svg>", at) - at);
        // The back-reference \1 requires the title and description ids to share one prefix.
        const std::smatch id = [&svg] {
            std::smatch match;
            std::regex_search(svg, match,
                              std::regex("aria-labelledby=\"([a-z-]+)-title \\1-desc\""));
            return match;
        }();
        ASSERT_FALSE(id.empty()) << svg.substr(0, 200);
        EXPECT_NE(svg.find("role=\"img\""), std::string::npos) << id[1];
        EXPECT_NE(svg.find("<title id=\"" + id[1].str() + "-title\">"), std::string::npos) << id[1];
        EXPECT_NE(svg.find("<desc id=\"" + id[1].str() + "-desc\">"), std::string::npos) << id[1];
        // The chart's table must start right after "</svg>\n", which is 7 characters long.
        EXPECT_EQ(page.find("<table>", at), page.find("</svg>\n", at) + 7) << id[1];
    }
}

TEST(ReportPage, StacksEachDayFromProgrammedUp) {
    ReportFigures figures;
    figures.programmed = 30;
    figures.failed = 10;
    figures.noDevice = 2;
    figures.stations = {"bench-1"};
    figures.days = {{"2026-12-16", "bench-1", 30, 10, 2}};
    const std::string svg =
        elementOf(reportPage(figures, {}),
                  "<svg class=\"chart\" role=\"img\" aria-labelledby=\"days", "</svg>");
    // 42 records on a scale to 60 (steps of 20): the plot's 96 units hold 10 records in 16.
    const auto bottom = attributesOf(svg, "line", "axis", "y1");
    ASSERT_EQ(bottom.size(), 1u);
    // Heights are measured up from the axis line because SVG y grows downwards.
    const auto programmedTop = attributesOf(svg, "rect", "programmed", "y");
    const auto failedTop = attributesOf(svg, "rect", "failed", "y");
    const auto noDeviceTop = attributesOf(svg, "rect", "no-device", "y");
    // The legend draws a swatch of each colour first.
    ASSERT_EQ(programmedTop.size(), 2u);
    ASSERT_EQ(failedTop.size(), 2u);
    ASSERT_EQ(noDeviceTop.size(), 2u);
    // At 1.6 units a record, 30 programmed reach 48, 10 failed add 16 to reach 64, and 2 without a
    // device add 3.2, reaching 67.2, drawn at 67 with height 3.
    EXPECT_EQ(bottom[0] - programmedTop[1], 48);
    EXPECT_EQ(bottom[0] - failedTop[1], 64);
    EXPECT_EQ(bottom[0] - noDeviceTop[1], 67);
    EXPECT_EQ(attributesOf(svg, "rect", "programmed", "height")[1], 48);
    EXPECT_EQ(attributesOf(svg, "rect", "failed", "height")[1], 16);
    EXPECT_EQ(attributesOf(svg, "rect", "no-device", "height")[1], 3);
}

TEST(ReportPage, TheCumulativeShareOfFailuresEndsAtAHundredPercent) {
    const std::string svg =
        elementOf(reportPage(test::reportFixture(), {}),
                  "<svg class=\"chart\" role=\"img\" aria-labelledby=\"failures", "</svg>");
    const auto grid = attributesOf(svg, "line", "grid", "x1");
    const auto points = attributesOf(svg, "circle", "cumulative", "cx");
    ASSERT_FALSE(grid.empty());
    // The legend's mark, then one for each of the five verdicts.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points.back(), grid.back()) << "the last verdict brings the share to 100 %";
    // Starting at 2 leaves out the legend mark at index 0; each verdict's point lies right of the
    // one before.
    for (std::size_t i = 2; i < points.size(); ++i)
        EXPECT_GT(points[i], points[i - 1]);
}

TEST(ReportPage, SaysSoWhenTheSpanHoldsNoRecords) {
    ReportHeading heading;
    heading.store = "csv:/srv/bench";
    heading.stationName = "bench-9";
    // The heading holds only a store and a station, so the page says there are no records, that
    // all records were asked, and draws no chart or table.
    const std::string page = reportPage(ReportFigures{}, heading);
    EXPECT_NE(page.find("No records in this span."), std::string::npos);
    EXPECT_NE(page.find("all records"), std::string::npos);
    EXPECT_NE(page.find("<dt>Stations asked</dt><dd>bench-9</dd>"), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<table"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</main>\n</body>\n</html>\n"));
}

TEST(ReportPage, SectionsWithNothingToDrawSaySoInstead) {
    ReportFigures figures;
    figures.noDevice = 4;
    figures.stations = {""};
    figures.days = {{"2026-12-16", "", 0, 0, 4}};
    // Only records without a device exist: the failure, duration and rejection sections have
    // nothing to draw, so only the day chart remains, and the yield, with no programmed or failed
    // device, shows a dash.
    const std::string page = reportPage(figures, {});
    for (const char* sentence :
         {"No device failed in this span.", "No update succeeded in this span.",
          "No device rejected a frame in this span.", "(no station name)",
          "4 records where no device answered"})
        EXPECT_NE(page.find(sentence), std::string::npos) << sentence;
    EXPECT_NE(page.find("<dd>—</dd>"), std::string::npos) << "a yield without devices";
    EXPECT_EQ(countOf(page, "<svg"), 1u);
}

TEST(ReportPage, EscapesTheFiveCharactersAndShowsControls) {
    EXPECT_EQ(htmlText("<a href='x'>\"&\"</a>"),
              "&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ(htmlText("CHK\x1B[2J\n\xC2\x9B"), "CHK\\x1B[2J\\x0A\\u009B");
    EXPECT_EQ(htmlText("Müller"), "Müller");
    // A right-to-left override would show "bench-7" as another name; bytes that are no
    // UTF-8 (a stray continuation, an overlong '/', a cut sequence) show as bytes.
    EXPECT_EQ(htmlText("bench-\xE2\x80\xAE"
                       "7\xE2\x81\xA6"),
              "bench-\\u202E7\\u2066");
    EXPECT_EQ(htmlText("a\x80"
                       "b\xC0\xAF\xE2\x82"),
              "a\\x80b\\xC0\\xAF\\xE2\\x82");
}

TEST(ReportText, NumbersAndNames) {
    struct Case {
        std::string shown;
        std::string expected;
    };
    const Case cases[] = {
        {percentText(348.0 / 386.0), "90.2 %"},
        {percentText(1.0), "100.0 %"},
        {percentText(std::nullopt), "—"},
        {shareText(1, 3), "33.3 %"},
        {shareText(5, 0), "—"},
        {fixedText(40.0, 1), "40.0"},
        {fixedText(1234567.0, 0), "1234567"},
        {percentText(2499.0 / 2500.0), "99.9 %"},
        {percentText(1.0 / 2500.0), "0.1 %"},
        {percentText(0.0), "0.0 %"},
        {benchTimeText(0), "0:00 min"},
        {benchTimeText(29), "0:29 min"},
        {benchTimeText(3599), "59:59 min"},
        {benchTimeText(3600), "1:00 h"},
        {benchTimeText(8 * 3600 + 42 * 60 + 59), "8:42 h"},
        {benchTimeText(100 * 3600 + 5 * 60), "100:05 h"},
        {secondsText(4100), "4.1"},
        {secondsText(0), "0.0"},
        {secondsText(61000), "61.0"},
        {daysText({"2026-12-16"}), "on 2026-12-16"},
        {daysText({"2026-12-14", "2026-12-15", "2026-12-16"}),
         "over 3 days from 2026-12-14 to 2026-12-16"},
        {verdictLabel(" CHK Error !! "), "CHK Error !!"},
        {verdictLabel("\tTimeout"), "Timeout"},
        {verdictLabel("   "), "(no verdict text)"},
        {adapterLabel(""), "no USB adapter"},
        {adapterLabel("A10KZP3X"), "A10KZP3X"},
        {stationLabel(""), "(no station name)"},
        {shortDigest("9c241eb1a0f3d2c4b5a6"), "9c241eb1a0f3"},
        {shortened("Device not found", 6), "Devic…"},
        {shortened("Device", 6), "Device"},
        {shortened("äöüäöü", 4), "äöü…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

TEST(ReportText, ChartScalesAreRound) {
    struct Case {
        long long largest;
        int steps;
        ChartScale expected;
    };
    const Case cases[] = {
        {0, 4, {1, 1}},    {1, 4, {1, 1}},     {7, 4, {8, 2}},       {21, 4, {30, 10}},
        {80, 4, {80, 20}}, {81, 4, {100, 50}}, {386, 4, {400, 100}}, {7400, 5, {8000, 2000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartScale(c.largest, c.steps), c.expected) << c.largest;
    // scaled takes value / total of the length, rounded to nearest: 2 / 3 of 100 is 66.7, giving
    // 67; a total of 0 gives 0.
    EXPECT_EQ(scaled(50, 100, 620), 310);
    EXPECT_EQ(scaled(1, 3, 100), 33);
    EXPECT_EQ(scaled(2, 3, 100), 67);
    EXPECT_EQ(scaled(5, 0, 100), 0);
}

} // namespace
} // namespace kv
