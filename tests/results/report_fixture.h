#pragma once
// The figures of a line's three days on two stations, some 400 devices, for the tests of
// the report page (and its example in docs/): a verdict among them holds markup, an
// ampersand and an escape character, as a device's text may.
#include "report/report_page.h"
#include "results/report_figures.h"

namespace kv::test {

ReportFigures reportFixture();
// The heading of the fixture's page: a span, a masked address, a fixed time.
ReportHeading reportFixtureHeading();

// The verdict of the fixture that a device could use to inject markup.
inline constexpr const char* hostileVerdict = "Verify <script>alert(1)</script> & \x1B[2J";

} // namespace kv::test
