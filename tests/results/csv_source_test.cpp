// Reading the station's CSV files back: files older Kestrovans began, files a failed
// first write left empty, lines that are no record, and the sorted runs of an export
// too large to sort in memory at once.
#include "results/csv_source.h"
#include "results/record_csv.h"
#include "tests/results/sample_records.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kv {
namespace {

// The columns of the files of each Kestrovan so far: before the station and record_id
// columns, before the firmware columns, before firmware_made_at, and now.
constexpr std::size_t columnsBeforeStation = 17;
constexpr std::size_t columnsBeforeFirmware = 19;
constexpr std::size_t columnsBeforeMadeAt = 22;
constexpr std::size_t columnsNow = 23;

// Sample record n as a file of the first `columns` columns keeps it: the later fields
// empty.
StationRecord keptIn(std::size_t columns, int n) {
    StationRecord record = test::sampleRecord(n);
    if (columns < columnsNow)
        record.firmwareMadeAt.clear();
    if (columns < columnsBeforeMadeAt)
        record = test::withoutFirmware(record);
    if (columns < columnsBeforeFirmware) {
        record.stationName.clear();
        record.recordId.clear();
    }
    return record;
}

// A line of the current columns (or the header) cut to its first `columns` fields, as
// a Kestrovan of that many columns wrote it; the fields cut off hold no comma.
std::string cutTo(std::size_t columns, std::string line) {
    line.pop_back();
    for (std::size_t cut = columns; cut < columnsNow; ++cut)
        line.erase(line.rfind(','));
    return line + "\n";
}

std::string headerOf(std::size_t columns) {
    return cutTo(columns, recordCsvHeader());
}

std::string lineOf(std::size_t columns, int n) {
    return cutTo(columns, recordCsvLine(keptIn(columns, n)));
}

std::string line(int n) {
    return recordCsvLine(test::sampleRecord(n));
}

std::string writeFile(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A file begun under an older header, then appended to by each newer Kestrovan in turn.
TEST(CsvSource, ReadsNewerLinesAppendedUnderAnOlderHeader) {
    for (const std::size_t begun :
         {columnsBeforeStation, columnsBeforeFirmware, columnsBeforeMadeAt}) {
        SCOPED_TRACE(begun);
        test::TempDir folder;
        std::string text = headerOf(begun);
        std::string expected = recordCsvHeader();
        int n = 0;
        for (const std::size_t columns :
             {columnsBeforeStation, columnsBeforeFirmware, columnsBeforeMadeAt, columnsNow}) {
            for (int lines = 0; columns >= begun && lines < 2; ++lines, ++n) {
                text += lineOf(columns, n);
                expected += recordCsvLine(keptIn(columns, n));
            }
        }
        const auto exported =
            test::exportOf("csv:" + writeFile(folder.path(), "kestrovan.csv", text));
        ASSERT_EQ(exported.status, 0) << exported.error;
        EXPECT_EQ(exported.text, expected);
    }
}

TEST(CsvSource, ExportsAFolderOfOlderEmptyAndCurrentFilesInTimeOrder) {
    test::TempDir folder;
    writeFile(folder.path(), "station-2026-12-14.csv",
              headerOf(columnsBeforeFirmware) + lineOf(columnsBeforeFirmware, 6) + line(7));
    writeFile(folder.path(), "station-2026-12-15.csv",
              headerOf(columnsBeforeStation) + line(0) + lineOf(columnsBeforeStation, 3) + line(5));
    writeFile(folder.path(), "station-2026-12-16.csv", "");
    // An empty line holds no record.
    writeFile(folder.path(), "station-2026-12-17.csv",
              recordCsvHeader() + line(4) + line(1) + "\r\n" + line(2) + "\n");
    const auto exported = test::exportOf("csv:" + folder.path());
    ASSERT_EQ(exported.status, 0) << exported.error;
    EXPECT_EQ(exported.text, recordCsvHeader() + line(0) + line(1) + line(2) +
                                 recordCsvLine(keptIn(columnsBeforeStation, 3)) + line(4) +
                                 line(5) + recordCsvLine(keptIn(columnsBeforeFirmware, 6)) +
                                 line(7));
}

// A file begun under a newer header, then appended to by an older Kestrovan (a station
// rolled back the same day).
TEST(CsvSource, ReadsOlderLinesAppendedUnderANewerHeader) {
    const std::size_t widths[] = {columnsBeforeStation, columnsBeforeFirmware, columnsBeforeMadeAt,
                                  columnsNow};
    for (const std::size_t begun : {columnsBeforeFirmware, columnsBeforeMadeAt, columnsNow}) {
        SCOPED_TRACE(begun);
        test::TempDir folder;
        std::string text = headerOf(begun) + lineOf(begun, 0);
        std::string expected = recordCsvHeader() + recordCsvLine(keptIn(begun, 0));
        int n = 1;
        for (const std::size_t columns : widths) {
            if (columns >= begun)
                continue;
            text += lineOf(columns, n);
            expected += recordCsvLine(keptIn(columns, n));
            ++n;
        }
        const auto exported =
            test::exportOf("csv:" + writeFile(folder.path(), "kestrovan.csv", text));
        ASSERT_EQ(exported.status, 0) << exported.error;
        EXPECT_EQ(exported.text, expected);
    }
}

TEST(CsvSource, AFileThatCannotBeReadFailsTheExportNamingItsLine) {
    std::string signedTime = line(1);
    signedTime.replace(signedTime.find("T07:01:00Z"), 10, "T07:-1:00Z");
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"a line cut short", recordCsvHeader() + line(0) + line(1).substr(0, 60) + "\n" + line(2),
         3},
        {"a field that cannot be a time", recordCsvHeader() + line(0) + signedTime, 3},
        {"no header of ours", "name,value\n" + line(0), 1},
        {"one column short under an older header",
         headerOf(columnsBeforeFirmware) +
             cutTo(columnsBeforeMadeAt - 1, recordCsvLine(keptIn(columnsBeforeFirmware, 0))),
         2},
        {"a width no Kestrovan wrote under an older header",
         headerOf(columnsBeforeStation) + lineOf(columnsBeforeStation, 0) +
             cutTo(columnsBeforeFirmware - 1, recordCsvLine(keptIn(columnsBeforeStation, 1))),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        writeFile(folder.path(), "station-2026-12-15.csv", recordCsvHeader() + line(5));
        const std::string path = writeFile(folder.path(), "station-2026-12-16.csv", c.text);
        const auto exported = test::exportOf("csv:" + folder.path());
        EXPECT_EQ(exported.status, 1);
        EXPECT_NE(exported.error.find(path + ", line " + std::to_string(c.line) + ":"),
                  std::string::npos)
            << exported.error;
        EXPECT_EQ(exported.text, "");
    }
}

TEST(CsvSource, SortedRunsMergeIntoTheOrderOfOneSort) {
    test::TempDir folder;
    // Record 7 stands in all three files, with other verdicts in the first and the last
    // (the earlier file's first, as one stable sort orders them), and records 2 and 8
    // share a second (record id order).
    const auto copyOf7 = [](const char* verdict) {
        StationRecord copy = test::sampleRecord(7);
        copy.verdict = verdict;
        return recordCsvLine(copy);
    };
    StationRecord sameSecond = test::sampleRecord(8);
    sameSecond.time = test::sampleRecord(2).time;
    writeFile(folder.path(), "station-2026-12-15.csv",
              recordCsvHeader() + line(9) + line(2) + copyOf7("first") + line(0) + line(5));
    writeFile(folder.path(), "station-2026-12-16.csv",
              recordCsvHeader() + line(7) + line(4) + recordCsvLine(sameSecond) + line(1) +
                  line(10) + line(6));
    writeFile(folder.path(), "station-2026-12-17.csv",
              recordCsvHeader() + line(3) + copyOf7("third") + line(11));
    const std::vector<std::string> expected = {
        line(0), line(1),          line(2), recordCsvLine(sameSecond), line(3), line(4),  line(5),
        line(6), copyOf7("first"), line(7), copyOf7("third"),          line(9), line(10), line(11)};

    const auto readAll = [&](std::size_t runSize) {
        CsvSource source(runSize);
        std::vector<std::string> lines;
        EXPECT_TRUE(source.open(folder.path())) << source.error();
        EXPECT_TRUE(source.read({}, [&](const StationRecord& record) {
            lines.push_back(recordCsvLine(record));
        })) << source.error();
        return lines;
    };
    EXPECT_EQ(readAll(3), expected);
    EXPECT_EQ(readAll(SortedRecords::defaultRunSize), expected);

    // Runs of three are put aside in the temporary folder; one run never leaves memory.
    test::ScopedEnv noTemporaryFolder("TMPDIR", folder.path() + "/missing");
    CsvSource spilling(3);
    ASSERT_TRUE(spilling.open(folder.path()));
    EXPECT_FALSE(spilling.read({}, [](const StationRecord&) {}));
    EXPECT_NE(spilling.error().find("temporary folder"), std::string::npos) << spilling.error();
    EXPECT_EQ(readAll(SortedRecords::defaultRunSize), expected);
}

} // namespace
} // namespace kv
