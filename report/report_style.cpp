#include "report/report_style.h"

namespace kv {
namespace {

// The page is as wide as an A4 page within its margins (180 mm), on the screen too, so
// that what a reader sees is what prints. Colours print as they show, and a section
// keeps its chart and its table on one page where they fit.
constexpr std::string_view pageStyle = R"(@page { size: A4; margin: 15mm }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact }
body { margin: 0; padding: 24px 16px 40px; color: #212121; background: #fff;
  font: 14px/1.45 "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif }
main { max-width: 680px; margin: 0 auto }
h1 { font-size: 24px; margin: 0 0 10px }
h2 { font-size: 17px; margin: 0 0 8px; padding-bottom: 3px; border-bottom: 2px solid #e0e0e0 }
h3 { font-size: 14px; margin: 14px 0 2px }
section { margin: 28px 0 0; break-inside: avoid }
p { margin: 6px 0 }
dl.about { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; margin: 0 }
dl.about dt { color: #616161 }
dl.about dd { margin: 0; overflow-wrap: anywhere }
dl.totals { display: grid; grid-template-columns: repeat(5, 1fr); gap: 8px; margin: 0 0 8px }
dl.totals div { border: 1px solid #e0e0e0; border-radius: 4px; padding: 6px 10px }
dl.totals dt { font-size: 12px; color: #616161 }
dl.totals dd { margin: 0; font-size: 22px; font-weight: bold; font-variant-numeric: tabular-nums }
@media (max-width: 560px) { dl.totals { grid-template-columns: repeat(2, 1fr) } }
svg.chart { display: block; width: 100%; height: auto; margin: 4px 0 6px }
svg text { font-family: inherit }
svg .grid { stroke: #e0e0e0 }
svg .axis { stroke: #757575 }
svg .tick { font-size: 10px; fill: #616161 }
svg .legend, svg .label { font-size: 12px; fill: #212121 }
svg .panel { font-size: 12px; font-weight: bold; fill: #212121 }
svg .figure { font-size: 11px; fill: #424242 }
svg .cumulative { stroke: #37474f; stroke-width: 2; fill: none }
svg circle.cumulative { fill: #37474f }
svg .median { fill: #212121 }
svg .resends { fill: #1565c0 }
table { min-width: 60%; border-collapse: collapse; font-size: 12px; margin: 0 0 4px }
caption { caption-side: top; text-align: left; color: #616161; padding: 0 0 2px }
th, td { padding: 2px 10px 2px 6px; text-align: left; vertical-align: top; overflow-wrap: anywhere }
th { border-bottom: 1px solid #9e9e9e; font-weight: bold }
td { border-bottom: 1px solid #eeeeee }
th.number, td.number { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums }
thead { display: table-header-group }
tr { break-inside: avoid }
@media print {
  body { padding: 0 }
  section { margin-top: 8mm }
}
)";

std::string outcomeRule(const Outcome& outcome) {
    std::string rule = ".";
    for (const std::string_view part :
         {outcome.cssClass, std::string_view(" { color: "), outcome.colour,
          std::string_view("; fill: "), outcome.colour, std::string_view(" }\n")})
        rule += part;
    return rule;
}

} // namespace

// The spread of the successful updates' durations is the programmed colour made light,
// so that the median's dark mark stands out on it.
std::string reportStyle() {
    return std::string(pageStyle) + outcomeRule(programmedOutcome) + outcomeRule(failedOutcome) +
           outcomeRule(noDeviceOutcome) +
           "svg .spread { fill: " + std::string(programmedOutcome.colour) +
           "; fill-opacity: 0.4 }\n";
}

} // namespace kv
