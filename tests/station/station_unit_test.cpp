/*
 * Unit tests for the station side: CSV fields and log records, the per-day log file and its
 * permissions, the log path a supervisor shows across midnight, firmware hand-over on a full disk,
 * JSON event lines, station and worker command lines, terminal rows and totals, the shutdown hold
 * reason, and bench time. Each test builds its inputs directly, calls one public function or
 * object, and compares exact output. Tests that touch files or environment variables work inside a
 * test::TempDir and set variables through test::ScopedEnv. LogPathView is the one hand-written
 * StationView, and it keeps only the log paths a supervisor shows.
 */
#include "app/event_stream.h"
#include "app/program_options.h"
#include "app/system_hold_watch.h"
#include "app/worker_command_line.h"
#include "platform/escaped_controls.h"
#include "platform/system_hold.h"
#include "results/record_csv.h"
#include "station/bench_time.h"
#include "station/firmware_hand_over.h"
#include "station/station_log.h"
#include "station/station_supervisor.h"
#include "station/station_terminal_view.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kv {
namespace {

// One input string and the exact quoted field csvField must return for it.
struct FieldCase {
    std::string text;
    std::string field;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesAndDisarmsFormulas) {
    EXPECT_EQ(csvField(GetParam().text), GetParam().field);
}

// The cases show several rules. Every field is wrapped in double quotes, and inner quotes are
// doubled. Text starting with =, +, -, @ or a tab gets an apostrophe inside the quotes. Newline
// and carriage return each become a space, so "two\nlines\r" gives "two lines ". Surrounding
// spaces are kept, and an empty string gives two quotes. The last argument builds each case's
// gtest name from its index and text.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(FieldCase{"Program OK", "\"Program OK\""},
                      FieldCase{" User Abort !! ", "\" User Abort !! \""},
                      FieldCase{"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
                      FieldCase{"+1", "\"'+1\""}, FieldCase{"-1", "\"'-1\""},
                      FieldCase{"@SUM(A1)", "\"'@SUM(A1)\""}, FieldCase{"\tx", "\"'\tx\""},
                      FieldCase{"two\nlines\r", "\"two lines \""}, FieldCase{"", "\"\""}),
    [](const auto& testCase) { return test::caseName(testCase.index, testCase.param.text); });

// Every field is set so the expected line pins the format of each column. Time is written as UTC
// with a trailing Z, and the port as COMn followed by two empty columns. Code and prep are
// two-digit uppercase hex with 0x ("0xFC", "0x04"), while bios and board stay decimal. Success is
// "true", every field is quoted, and the line ends in a newline.
TEST(StationLogTest, LineHoldsEveryColumnOfTheHeader) {
    StationRecord record;
    record.time = 1700000000;
    record.comNumber = 5;
    record.device = "33FJ64";
    record.code = 0xFC;
    record.bios = 9;
    record.board = 16;
    record.prep = 4;
    record.imageColumn = 6;
    record.imageRow = 0;
    record.imageBytes = 34500;
    record.imageSha256 = std::string(64, 'a');
    record.verdict = "Program OK";
    record.success = true;
    record.durationMs = 3725;
    record.resends = 2;
    record.stationName = "bench-3";
    record.recordId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    record.firmwareName = "pump-north";
    record.firmwareRelease = "2.4.1";
    record.firmwareSha256 = std::string(64, 'c');
    record.firmwareMadeAt = "2026-12-17T00:00:00Z";
    EXPECT_EQ(recordCsvLine(record), "\"2023-11-14T22:13:20Z\",\"COM5\",\"\",\"\",\"33FJ64\","
                                     "\"0xFC\",\"9\",\"16\",\"0x04\",\"6\",\"0\","
                                     "\"34500\",\"" +
                                         std::string(64, 'a') +
                                         "\",\"Program OK\",\"true\",\"3725\",\"2\","
                                         "\"bench-3\",\"0f8fad5b-d9cb-469f-a165-70867728950e\","
                                         "\"pump-north\",\"2.4.1\",\"" +
                                         std::string(64, 'c') + "\",\"2026-12-17T00:00:00Z\"\n");
    // None of these values holds a comma, so equal comma counts in header and line mean equal
    // column counts.
    const auto commas = [](const std::string& line) {
        return std::count(line.begin(), line.end(), ',');
    };
    EXPECT_EQ(commas(recordCsvHeader()), commas(recordCsvLine(record)));
}

TEST(StationLogTest, AppendsUnderOneHeaderAndRefusesAnUnwritableFile) {
    test::TempDir dir;
    const std::string path = dir.path() + "/log.csv";
    StationLog log(path);
    ASSERT_TRUE(log.check(0));
    StationRecord record;
    record.comNumber = 7;
    // The record is appended once through this log and once through a fresh StationLog on the same
    // file. The file must then hold the header once, so opening an existing file does not write
    // the header again.
    ASSERT_TRUE(log.append(record));
    ASSERT_TRUE(StationLog(path).append(record));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), recordCsvHeader() + recordCsvLine(record) + recordCsvLine(record));

    // Mode 0500 takes write permission off the folder, so no new file can be made in it. The mode
    // is set back to 0700 before any expectation runs, so TempDir can still remove the folder
    // whatever the outcome.
    chmod(dir.path().c_str(), 0500);
    StationLog refused(dir.path() + "/other.csv");
    const bool writable = refused.check(0);
    chmod(dir.path().c_str(), 0700);
    // Root is not held back by the folder's mode bits, so the refusal is only checked for other
    // users.
    if (geteuid() != 0) {
        EXPECT_FALSE(writable);
        EXPECT_NE(refused.error().find("other.csv"), std::string::npos);
    }
}

// An empty path with XDG_STATE_HOME set gives one file per UTC day in a fixed subfolder of the
// state folder. A second constructor argument replaces that folder outright, with no subfolder
// added.
TEST(StationLogTest, DefaultFileIsOnePerDayUnderTheStateFolder) {
    test::ScopedEnv state("XDG_STATE_HOME", "/state");
    EXPECT_EQ(StationLog("").pathFor(1700000000), "/state/kestrovan/station-2023-11-14.csv");
    EXPECT_EQ(StationLog("", "/var/bench").pathFor(1700000000),
              "/var/bench/station-2023-11-14.csv");
}

// The default folder is Kestrovan's own: only its owner may read it or its files, and a
// link planted where today's file belongs is not followed.
TEST(StationLogTest, TheStateFolderAndItsFilesAreTheOwnersOnly) {
    namespace fs = std::filesystem;
    test::TempDir home;
    test::ScopedEnv state("XDG_STATE_HOME", home.path());
    const fs::path folder = home.path() + "/kestrovan";
    fs::create_directory(folder);
    // The folder starts readable by group and others, so the test shows that check tightens an
    // existing folder to owner-only.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // This is the last second of a UTC day, so one second later falls on the next day's file.
    const std::time_t day = 1797465599;
    StationLog log("");
    ASSERT_TRUE(log.check(day)) << log.error();
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // Today's file must be created with owner read and write only.
    EXPECT_EQ(fs::status(log.pathFor(day)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The planted file holds five bytes, and a symlink to it stands where the next day's file
    // belongs.
    const std::string planted = home.path() + "/elsewhere.csv";
    std::ofstream(planted) << "time\n";
    const std::time_t nextDay = day + 1;
    fs::create_symlink(planted, log.pathFor(nextDay));
    EXPECT_FALSE(log.check(nextDay));
    // A size still of five shows that check wrote no header through the link.
    EXPECT_EQ(fs::file_size(planted), 5u) << "nothing written through the link";
}

// The log paths a station showed, in order.
class LogPathView : public StationView {
  public:
    void showRow(const PortRow&) override {}
    void removeRow(int) override {}
    void showTotals(const StationTotals&) override {}
    // Keeps every path shown, in call order. The test then reads back which paths were shown and
    // how often.
    void showLogPath(const std::string& path) override { paths.push_back(path); }
    void showMessage(const std::string&) override {}

    std::vector<std::string> paths;
};

TEST(StationLogTest, PathShownFollowsTheDayAcrossMidnightUtc) {
    test::TempDir folder;
    StationLog log("", folder.path());
    std::time_t now = 1797465599; // 2026-12-16 23:59:59 UTC
    StationSetup setup;
    setup.program = "kestrovan";
    // A named port that is not served: the station runs with no worker.
    setup.namedPorts = {250};
    // The lambda reads now by reference, so changing now moves the station's clock between steps.
    setup.wallClock = [&now] { return now; };
    LogPathView view;
    StationSupervisor station(setup, log, view);
    // The first step shows the path for the current day.
    ASSERT_TRUE(station.step(0));
    ASSERT_EQ(view.paths, std::vector<std::string>{folder.path() + "/station-2026-12-16.csv"});

    // One second later crosses midnight UTC, so the next step must show the new day's file. A
    // count of two shows that each day's path is shown only once.
    now += 1;
    ASSERT_TRUE(station.step(0));
    EXPECT_EQ(view.paths.back(), folder.path() + "/station-2026-12-17.csv");
    EXPECT_EQ(view.paths.size(), 2u) << "each path is shown once";
}

// A full disk (here a file size limit) is said with the system's reason and where the
// copy was being made, not with a folder that is gone by the time it is read.
TEST(FirmwareHandOverTest, ACopyThatCannotBeWrittenSaysWhyAndWhere) {
    test::TempDir temp;
    // TMPDIR points into the test folder, so the hand-over makes its copy there and the test can
    // check nothing is left behind.
    test::ScopedEnv tmpdir("TMPDIR", temp.path());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, passing the file size limit makes the write fail with EFBIG instead of
    // ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // A 16-byte limit is far below the 100000-byte image, so writing the copy must fail.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const auto handOver =
        FirmwareHandOver::make(std::vector<std::uint8_t>(100000, 0x5A), std::string(64, 'a'), why);
    // The limit and the signal handler are restored before any expectation, so a failing check
    // does not leave the process limited.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(handOver);
    // The message must name where the copy was made, ending with the TMPDIR hint, followed by the
    // system's text for EFBIG.
    EXPECT_NE(why.find(std::string("TMPDIR, or TEMP on Windows): ") + std::strerror(EFBIG)),
              std::string::npos)
        << why;
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "the folder goes with the failure";
}

TEST(EventStreamTest, DeviceTextOfAnyByteStaysOneValidLine) {
    // The six bytes hold a newline, a quote, a control byte and 0xFF 0xFE, which are not valid
    // UTF-8. The line must still hold no raw newline and must parse as JSON.
    const std::string line =
        eventLine("found", {{"record", std::string("A\n\"\x01\xff\xfe", 6)}}, 42);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["v"], 1);
    EXPECT_EQ(parsed["t"], 42);
    EXPECT_EQ(parsed["event"], "found");
    // Only the first four characters are compared, because this test does not pin how the two
    // invalid bytes come out.
    EXPECT_EQ(parsed["record"].get<std::string>().substr(0, 4), "A\n\"\x01");
}

// A command line and whether the parser should accept it.
struct OptionsCase {
    std::vector<std::string> arguments;
    bool accepted;
};

class StationOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StationOptionsTest, AcceptsOrRefuses) {
    const auto parsed = parseProgramOptions(GetParam().arguments);
    EXPECT_EQ(parsed.options.has_value(), GetParam().accepted) << parsed.error;
}

// The cases give these rules. Ports may not repeat, even in another letter case. --simulate needs
// a count and excludes --port. --events, --until-gone and --then-until-gone need --headless.
// --then-until-gone also needs --events and excludes --until-gone. --once and --log need
// --station. --once-wait needs --once and a positive number. --list-ports does not go with
// --station.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StationOptionsTest,
    ::testing::Values(
        OptionsCase{{"--station"}, true},
        OptionsCase{{"--station", "--headless", "--once", "--port", "COM1", "--port", "COM2"},
                    true},
        OptionsCase{{"--headless", "--station", "--simulate", "4", "--once", "--log", "x.csv"},
                    true},
        OptionsCase{{"--station", "--port", "COM1", "--port", "com1"}, false},
        OptionsCase{{"--station", "--simulate"}, false},
        OptionsCase{{"--station", "--simulate", "2", "--port", "COM3"}, false},
        OptionsCase{{"--station", "--events"}, false},
        OptionsCase{{"--station", "--list-ports"}, false}, OptionsCase{{"--once"}, false},
        OptionsCase{{"--headless", "--log", "x"}, false}, OptionsCase{{"--events"}, false},
        OptionsCase{{"--headless", "--events"}, true},
        OptionsCase{{"--headless", "--until-gone"}, false},
        OptionsCase{{"--headless", "--simulate", "3"}, false},
        OptionsCase{{"--station", "--once", "--once-wait", "30"}, true},
        OptionsCase{{"--station", "--once-wait", "30"}, false},
        OptionsCase{{"--station", "--once", "--once-wait", "0"}, false},
        OptionsCase{{"--station", "--once", "--once-wait"}, false},
        OptionsCase{{"--station", "--once", "--once-wait", "-5"}, false},
        OptionsCase{{"--headless", "--events", "--then-until-gone"}, true},
        OptionsCase{{"--headless", "--then-until-gone"}, false},
        OptionsCase{{"--headless", "--events", "--until-gone", "--then-until-gone"}, false},
        OptionsCase{{"--station", "--then-until-gone"}, false}),
    test::ArgumentsCaseName());

// What the station hands a worker reads back the same in the worker program and in
// kestrovan, which takes the worker's arguments too.
TEST(WorkerArgumentsTest, EachTaskReadsBackInTheWorkerAndInKestrovan) {
    // The space in the path checks that the package stays one argument through the round trip.
    const std::optional<std::string> package = "/packages/release 2.kvfw";
    for (const WorkerTask task :
         {WorkerTask::update, WorkerTask::updateThenWatch, WorkerTask::watch}) {
        for (const auto& firmware : {std::optional<std::string>(), package}) {
            // The first argument is the worker program itself, so only the rest go to the parsers.
            // The worker line and the program's own options parser must read it the same.
            const auto arguments = workerArguments("/opt/kestrovan-worker", 12, task, firmware);
            ASSERT_EQ(arguments.front(), "/opt/kestrovan-worker");
            const std::vector<std::string> after(arguments.begin() + 1, arguments.end());
            for (const ParsedOptions& parsed :
                 {parseWorkerArguments(after), parseProgramOptions(after)}) {
                ASSERT_TRUE(parsed.options) << parsed.error;
                EXPECT_EQ(parsed.options->mode, ProgramMode::headless);
                EXPECT_EQ(parsed.options->comNumber, 12);
                EXPECT_TRUE(parsed.options->events);
                EXPECT_EQ(parsed.options->untilGone, task == WorkerTask::watch);
                EXPECT_EQ(parsed.options->thenUntilGone, task == WorkerTask::updateThenWatch);
                // A watch task carries no firmware file even when one is given.
                EXPECT_EQ(parsed.options->firmwareFile,
                          task == WorkerTask::watch ? std::nullopt : firmware);
            }
        }
    }
}

// The digest of the package the station checked travels with the package, and only
// with it.
TEST(WorkerArgumentsTest, TheCheckedPackagesDigestReadsBackWithItsPackage) {
    const std::string digest(64, 'c');
    const auto arguments = workerArguments("/opt/kestrovan-worker", 12, WorkerTask::updateThenWatch,
                                           "/tmp/checked.kvfw", digest);
    const std::vector<std::string> after(arguments.begin() + 1, arguments.end());
    for (const ParsedOptions& parsed : {parseWorkerArguments(after), parseProgramOptions(after)}) {
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->firmwareFile, "/tmp/checked.kvfw");
        EXPECT_EQ(parsed.options->expectedSignedSha256, digest);
    }
    // A digest with no --firmware is refused. The next case shows an uppercase digest is refused
    // where the same lowercase digest is accepted.
    EXPECT_FALSE(parseWorkerArguments(
                     {"--headless", "--port", "COM1", "--events", expectedPackageOption, digest})
                     .options);
    EXPECT_FALSE(parseWorkerArguments({"--headless", "--port", "COM1", "--events", "--firmware",
                                       "p", expectedPackageOption, std::string(64, 'C')})
                     .options);
}

class WorkerRefusalTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(WorkerRefusalTest, RefusesWhatAStationNeverGives) {
    const auto parsed = parseWorkerArguments(GetParam().arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_FALSE(parsed.error.empty());
}

// The worker parser is stricter than the station's. It needs --headless, exactly one --port and
// --events. It refuses COM0, station or simulate options, --firmware without a value, and
// --until-gone together with --firmware or --then-until-gone.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, WorkerRefusalTest,
    ::testing::Values(
        OptionsCase{{}, false}, OptionsCase{{"--headless", "--port", "COM3"}, false},
        OptionsCase{{"--headless", "--events"}, false},
        OptionsCase{{"--port", "COM3", "--events"}, false},
        OptionsCase{{"--headless", "--port", "COM0", "--events"}, false},
        OptionsCase{{"--headless", "--port", "COM3", "--port", "COM4", "--events"}, false},
        OptionsCase{{"--headless", "--port", "COM3", "--events", "--station"}, false},
        OptionsCase{{"--headless", "--port", "COM3", "--events", "--simulate"}, false},
        OptionsCase{{"--headless", "--port", "COM3", "--events", "--firmware"}, false},
        OptionsCase{
            {"--headless", "--port", "COM3", "--events", "--until-gone", "--firmware", "a.kvfw"},
            false},
        OptionsCase{
            {"--headless", "--port", "COM3", "--events", "--until-gone", "--then-until-gone"},
            false}),
    test::ArgumentsCaseName());

TEST(StationOptionsTest, KeepsEveryPortInOrder) {
    // Both "--port X" and "--port=X" are read, and ports keep their command-line order. Without
    // --headless, stationHeadless stays false.
    const auto parsed =
        parseProgramOptions({"--station", "--port", "COM9", "--port=COM2", "--once"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->mode, ProgramMode::station);
    EXPECT_EQ(parsed.options->stationPorts, (std::vector<int>{9, 2}));
    EXPECT_TRUE(parsed.options->once);
    EXPECT_FALSE(parsed.options->stationHeadless);
}

TEST(StationTerminalViewTest, RowShowsBarPercentAndVerdict) {
    PortRow row;
    row.comNumber = 201;
    row.state = PortState::programming;
    row.device = "33FJ64";
    row.done = 50;
    row.total = 100;
    const std::string text = StationTerminalView::rowText(row);
    EXPECT_NE(text.find("COM201"), std::string::npos);
    // 50 of 100 fills 10 of the bar's 20 cells, followed by the percent.
    EXPECT_NE(text.find("[##########..........]  50%"), std::string::npos) << text;
    row.state = PortState::verdict;
    row.verdict = "Program OK";
    row.hasVerdict = true;
    EXPECT_NE(StationTerminalView::rowText(row).find("Program OK"), std::string::npos);
}

TEST(StationTerminalViewTest, DeviceTextCannotDriveTheTerminal) {
    PortRow row;
    row.comNumber = 5;
    row.state = PortState::programming;
    // A clear-screen, a title change (ESC ] ... BEL) and the one-byte CSI U+009B.
    row.device = "\x1b[2J\x1b]0;owned\x07\xC2\x9B"
                 "1m";
    // The status holds an é in UTF-8 followed by DEL.
    row.status = "caf\xC3\xA9\x7F";
    const std::string text = StationTerminalView::rowText(row);
    // ESC, BEL and DEL must not reach the terminal raw, nor may the two-byte C1 control.
    for (const char control : {'\x1b', '\x07', '\x7f'})
        EXPECT_EQ(text.find(control), std::string::npos) << text;
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << text;
    EXPECT_EQ(escapedControls(row.device), "\\x1B[2J\\x1B]0;owned\\x07\\u009B1m");
    EXPECT_EQ(escapedControls(row.status), "caf\xC3\xA9\\x7F") << "UTF-8 letters stay";
}

// Three devices in two seconds are no 4598.2 an hour: the station's rate waits for half
// an hour, as the yield report's does.
TEST(StationTotalsTest, DevicesPerHourOnlyAfterHalfAnHour) {
    using namespace std::chrono_literals;
    EXPECT_FALSE(devicesPerHour(3, 2s));
    // 300 devices in exactly 30 minutes still gives no rate, so the rate appears only once more
    // than half an hour has passed. 60 devices in 40 minutes gives 60 / (40/60) = 90.
    EXPECT_FALSE(devicesPerHour(300, 30min));
    EXPECT_DOUBLE_EQ(*devicesPerHour(60, 40min), 90.0);
    StationTotals totals{3, 0, devicesPerHour(3, 2s), 0};
    // An empty rate is shown as waiting for 30 minutes rather than as a number.
    EXPECT_EQ(StationTerminalView::totalsText(totals),
              "programmed 3, failed 0, devices per hour after 30 minutes");
    totals.devicesPerHour = 412.5;
    EXPECT_EQ(StationTerminalView::totalsText(totals),
              "programmed 3, failed 0, 412.5 devices per hour");
}

// The reason shown at shutdown names the ports being written while they fit in what the
// system shows; past that it counts them, and the warning at its end is never cut.
TEST(StationHoldTest, HoldReasonFitsWhatTheSystemShows) {
    // One port takes the singular wording and two or more the plural.
    EXPECT_EQ(holdReason({5}),
              "Kestrovan is writing firmware to a device on COM5; do not switch off");
    EXPECT_EQ(holdReason({5, 7}),
              "Kestrovan is writing firmware to devices on COM5, COM7; do not switch off");
    std::vector<int> many;
    for (int com = 1; com <= 64; ++com)
        many.push_back(com);
    EXPECT_EQ(holdReason(many),
              "Kestrovan is writing firmware to devices on 64 ports; do not switch off");
    // Every count from 1 to 64 ports must fit platform::maxHoldReasonLength and keep the warning
    // at its end.
    for (std::size_t count = 1; count <= many.size(); ++count) {
        const std::string reason = holdReason({many.begin(), many.begin() + count});
        EXPECT_LE(reason.size(), platform::maxHoldReasonLength) << count;
        EXPECT_TRUE(reason.ends_with("; do not switch off")) << count;
    }
}

// A station that idles seven hours and updates for one has a bench time of one hour, as
// the report counts it: overlapping updates once, the gaps not at all.
TEST(StationTotalsTest, TheRateIsOverTheTimeTheUpdatesCovered) {
    using namespace std::chrono_literals;
    // Times are in milliseconds.
    constexpr long long hour = 3600 * 1000;
    BenchTime bench;
    // The first argument is an update's end and the second its length. This update covers 7:00:00
    // to 7:00:10, and the next covers 7:00:05 to 7:00:15.
    bench.add(7 * hour + 10000, 10000);
    bench.add(7 * hour + 15000, 10000); // overlaps the first: 15 s so far
    for (long long minute = 1; minute <= 59; ++minute)
        bench.add(7 * hour + minute * 60000 + 20000, 60000);
    // Each minute's update starts where the one before ended: one run from 7:00:20.
    EXPECT_EQ(bench.covered(), 15s + 59min);
    // This update ends at 8:30:00 after 31 minutes, so it starts at 7:59:00, inside the run ending
    // at 7:59:20. The run becomes 7:00:20 to 8:30:00, which is 90 min less 20 s, plus the separate
    // 15 s.
    bench.add(8 * hour + 30 * 60000, 31 * 60000); // from 7:59:00, over the last run's end
    EXPECT_EQ(bench.covered(), 15s + (90min - 20s));
    // 100 devices over one hour of covered time gives 100 an hour.
    EXPECT_DOUBLE_EQ(*devicesPerHour(100, 1h), 100.0);
}

} // namespace
} // namespace kv
