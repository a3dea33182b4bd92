/*
 * Fills one ReportFigures value and one ReportHeading with fixed numbers for the report-page
 * tests. The figures agree with each other: the three counts of the six day rows sum to the totals
 * 348, 38 and 3. The failure verdict counts sum to 38, the no-device causes to 3 and the duration
 * counts to 348. Both resend tables sum to 386 and 50.
 */
#include "tests/results/report_fixture.h"

#include "results/record_csv.h"

namespace kv::test {

ReportFigures reportFixture() {
    ReportFigures f;
    f.programmed = 348;
    f.failed = 38;
    f.noDevice = 3;
    // Bench time of 8 hours 42 minutes: 8 × 3600 + 42 × 60 = 31320 seconds.
    f.benchSeconds = 8 * 3600 + 42 * 60;
    f.first = parseIsoTime("2026-12-14T06:58:12Z");
    f.last = parseIsoTime("2026-12-16T15:40:09Z");
    f.stations = {"bench-1", "bench-2"};
    f.days = {{"2026-12-14", "bench-1", 68, 5, 1}, {"2026-12-14", "bench-2", 61, 9, 0},
              {"2026-12-15", "bench-1", 72, 4, 0}, {"2026-12-15", "bench-2", 58, 11, 2},
              {"2026-12-16", "bench-1", 70, 3, 0}, {"2026-12-16", "bench-2", 19, 6, 0}};
    f.failures = {{" CHK Error !! ", 17},
                  {"Device not found", 9},
                  {" Program Error ", 7},
                  {hostileVerdict, 3},
                  {"Timeout", 2}};
    f.noDeviceCauses = {{"worker hung", 2}, {" No device ", 1}};
    f.durations = {{"18F26K80", "5be0c7d4e2a1f09b8c7d6e5f4a3b2c1d0e9f8a7b6c5d4e3f2a1b0c9d8e7f6a5b",
                    61, 3900, 4300, 5200},
                   {"18F26K80", "9c241eb1a0f3d2c4b5a69788f0e1d2c3b4a5968778695a4b3c2d1e0f9a8b7c6d",
                    212, 3800, 4100, 4700},
                   {"18F46K22", "e3a4f0b9c7d61a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7081920a",
                    75, 6100, 6600, 7400}};
    f.resendsPerDay = {{"2026-12-14", 143, 12}, {"2026-12-15", 145, 31}, {"2026-12-16", 98, 7}};
    // The adapter with an empty serial is a row of its own, matching the failure on COM33 below,
    // which has no serial.
    f.resendsPerAdapter = {
        {"A10KZP3X", 120, 29}, {"FT5TQ2LB", 96, 11}, {"", 70, 6}, {"A10KZQ01", 100, 4}};
    // Unwraps the parsed time without a check, so each literal passed to it must parse.
    const auto at = [](const char* time) { return *parseIsoTime(time); };
    // Newest first, and all from the last day of the span.
    f.lastFailures = {
        {at("2026-12-16T15:38:51Z"), "bench-2", "COM34", "A10KZP3X", "18F26K80", " CHK Error !! "},
        {at("2026-12-16T15:12:07Z"), "bench-2", "COM33", "", "18F46K22", hostileVerdict},
        {at("2026-12-16T14:02:44Z"), "bench-1", "COM35", "FT5TQ2LB", "18F26K80", "Timeout"},
        {at("2026-12-16T11:47:30Z"), "bench-2", "COM34", "A10KZP3X", "18F26K80", " Program Error "},
        {at("2026-12-16T09:15:02Z"), "bench-1", "COM36", "A10KZQ01", "18F46K22",
         "Device not found"}};
    return f;
}

ReportHeading reportFixtureHeading() {
    ReportHeading heading;
    heading.store = "postgresql://qa@db.factory.example/quality";
    // The span ends at the start of the day after the last record; since and until stay optional,
    // while madeAt is unwrapped.
    heading.since = parseIsoTime("2026-12-14");
    heading.until = parseIsoTime("2026-12-17");
    heading.madeAt = *parseIsoTime("2026-12-17T08:00:00Z");
    return heading;
}

} // namespace kv::test
