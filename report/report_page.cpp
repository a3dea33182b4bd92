/*
 * Builds the whole report page as one string: a head with a title and the inline style sheet, a
 * list of what the report is about, then the sections in a fixed order. When the figures hold no
 * device and no no-device record, a single note takes the place of every section. The page depends
 * only on its two arguments; the sections draw their charts from other files, and this file adds
 * the totals and the newest failures.
 */
#include "report/report_page.h"

#include "report/html_blocks.h"
#include "report/html_text.h"
#include "report/report_sections.h"
#include "report/report_style.h"
#include "report/report_text.h"
#include "results/record_csv.h"

namespace kv {
namespace {

// until is the end of the span and is not part of it, hence "before". With neither bound the page
// is over all records.
std::string spanText(const ReportHeading& heading) {
    if (heading.since && heading.until)
        return "from " + isoTime(*heading.since) + ", before " + isoTime(*heading.until);
    if (heading.since)
        return "from " + isoTime(*heading.since) + " on";
    if (heading.until)
        return "before " + isoTime(*heading.until);
    return "all records";
}

// One term and its description in a definition list, both through htmlText.
std::string aboutLine(std::string_view term, std::string_view description) {
    return "<dt>" + htmlText(term) + "</dt><dd>" + htmlText(description) + "</dd>\n";
}

// What the page is a report of: the question asked, and what the records answered.
std::string aboutReport(const ReportFigures& figures, const ReportHeading& heading) {
    // Store, span and the stations asked for are always listed. Records come only when both first
    // and last are known, and Stations only when the figures name any.
    std::string lines =
        aboutLine("Store", heading.store) + aboutLine("Span", spanText(heading)) +
        aboutLine("Stations asked",
                  heading.stationName ? stationLabel(*heading.stationName) : "all stations");
    if (figures.first && figures.last)
        lines += aboutLine("Records", "from " + isoTime(*figures.first) + " to " +
                                          isoTime(*figures.last) + " (UTC)");
    std::string stations;
    // A comma goes before every station but the first.
    for (const std::string& station : figures.stations)
        stations += (stations.empty() ? "" : ", ") + stationLabel(station);
    if (!stations.empty())
        lines += aboutLine("Stations", stations);
    lines += aboutLine("Days", "as the clock runs in " + heading.zone);
    lines += aboutLine("Made", isoTime(heading.madeAt));
    return "<dl class=\"about\">\n" + lines + "</dl>\n";
}

// An empty cssClass gives the dd no class attribute at all.
std::string totalFigure(std::string_view term, const std::string& figure,
                        std::string_view cssClass) {
    const std::string figureClass =
        cssClass.empty() ? std::string() : " class=\"" + std::string(cssClass) + "\"";
    return "<div><dt>" + htmlText(term) + "</dt><dd" + figureClass + ">" + htmlText(figure) +
           "</dd></div>\n";
}

std::string totalsSection(const ReportFigures& figures) {
    // perHour may be empty. The figure then shows noFigure, and the paragraph below says why.
    const auto perHour = figures.programmedPerHour();
    std::string body =
        "<dl class=\"totals\">\n" +
        totalFigure(programmedOutcome.name, std::to_string(figures.programmed),
                    programmedOutcome.cssClass) +
        totalFigure(failedOutcome.name, std::to_string(figures.failed), failedOutcome.cssClass) +
        totalFigure("Yield", percentText(figures.yield()), "") +
        totalFigure("Per hour", perHour ? fixedText(*perHour, 1) : std::string(noFigure), "") +
        totalFigure("Bench time", benchTimeText(figures.benchSeconds), "") + "</dl>\n";
    // The note explains the three derived figures. Its middle clause appears only when there is no
    // rate per hour.
    body += htmlParagraph(
        "Yield: programmed devices of all devices, never shown as 100.0 % with a device "
        "failed nor as 0.0 % with one programmed. Per hour: devices programmed per hour of "
        "bench time" +
        std::string(perHour ? ""
                            : "; " + std::string(noFigure) +
                                  " here, as bench time does not pass 30 minutes, too "
                                  "short for a rate") +
        ". Bench time: for each station and day, the time during which at least one of its "
        "updates ran (from its start to its verdict), so idle gaps do not count.");
    // The wording is singular for one record and plural for more. With none no paragraph is added.
    if (figures.noDevice == 1)
        body += htmlParagraph("1 record where no device answered (a port that vanished, a port "
                              "without a device) is counted apart: it is no failed device, and "
                              "the totals and the yield leave it out.");
    else if (figures.noDevice > 1)
        body += htmlParagraph(std::to_string(figures.noDevice) +
                              " records where no device answered (a port that vanished, a port "
                              "without a device) are counted apart: they are no failed devices, "
                              "and the totals and the yield leave them out.");
    // The causes table is added only when there are causes to list.
    if (!figures.noDeviceCauses.empty()) {
        HtmlTable causes("Records where no device answered, by cause",
                         {{"Cause"}, {"Records", true}});
        for (const VerdictCount& cause : figures.noDeviceCauses)
            causes.row({verdictLabel(cause.verdict), std::to_string(cause.count)});
        body += causes.html();
    }
    return htmlSection("totals", "Totals", body);
}

// With no failures the section is left out entirely, heading included, unlike the chart sections,
// which keep a sentence.
std::string lastFailuresSection(const ReportFigures& figures) {
    if (figures.lastFailures.empty())
        return {};
    HtmlTable table("The newest failed devices, newest first",
                    {{"Time (UTC)"}, {"Station"}, {"Port"}, {"Adapter"}, {"Device"}, {"Verdict"}});
    for (const FailureLine& line : figures.lastFailures)
        table.row({isoTime(line.time), stationLabel(line.station), line.port,
                   adapterLabel(line.usbSerial), line.device, verdictLabel(line.verdict)});
    return htmlSection("last-failures", "Last failures", table.html());
}

} // namespace

// The title carries the span, so two pages of different spans tell apart in a browser's tabs.
std::string reportPage(const ReportFigures& figures, const ReportHeading& heading) {
    std::string page = "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Kestrovan yield report, " +
                       htmlText(spanText(heading)) + "</title>\n<style>\n" + reportStyle() +
                       "</style>\n</head>\n<body>\n<main>\n<h1>Kestrovan yield report</h1>\n" +
                       aboutReport(figures, heading);
    // Any device or any no-device record is enough for all six sections, each of which then
    // handles its own empty case.
    if (figures.devices() + figures.noDevice == 0)
        page += "<p class=\"empty\">No records in this span.</p>\n";
    else
        page += totalsSection(figures) + daysSection(figures) + failuresSection(figures) +
                durationsSection(figures) + resendsSection(figures) + lastFailuresSection(figures);
    // Closes main, body and html, opened above, on either branch.
    return page + "</main>\n</body>\n</html>\n";
}

} // namespace kv
