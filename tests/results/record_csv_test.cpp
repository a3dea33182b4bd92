/*
 * Checks the CSV form of a station record: a written line reads back into the same fields and,
 * written again, gives the same bytes. Text fields that a spreadsheet could take as a formula are
 * written quoted with a leading apostrophe, and the apostrophe is dropped again on reading. Files
 * with an older, shorter header still read, and the columns they lack come back empty. Times parse
 * only from strict UTC ISO forms, and a sign is refused in any part.
 */
#include "results/record_csv.h"
#include "tests/results/sample_records.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(RecordCsv, ReadsBackWhatItWritesAndGuardsFormulas) {
    // Record 3 carries a firmware package whose release starts as a formula would.
    StationRecord record = test::sampleRecord(2);
    // A station name beginning with '-' must come out quoted with an apostrophe in front, as the
    // second check below expects.
    record.stationName = "-bench";
    // Only the firmware fields come from sample record 3, so its release, which begins with '-',
    // goes out beside record 2's other fields.
    record.firmwareName = test::sampleRecord(3).firmwareName;
    record.firmwareRelease = test::sampleRecord(3).firmwareRelease;
    record.firmwareSha256 = test::sampleRecord(3).firmwareSha256;
    const std::string line = recordCsvLine(record);
    EXPECT_NE(line.find("\"'=1+1 \"\"CHK\"\" Error\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"'-bench\""), std::string::npos) << line;
    // The firmware columns end the line. Inner quotes are doubled, the name's comma stays inside
    // its quotes, the release gains the apostrophe, and hash and time go out as they are.
    EXPECT_NE(line.find(",\"Pumpe \"\"Nord\"\", Größe 3\",\"'-rc.1 (2026-12-01)\",\"" +
                        record.firmwareSha256 + "\",\"" + record.firmwareMadeAt + "\"\n"),
              std::string::npos)
        << line;
    // There is one newline and it is the last character, so no record spans two lines.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_TRUE(recordCsvHeader().ends_with(",record_id,firmware_name,firmware_release,"
                                            "firmware_sha256,firmware_made_at\n"))
        << recordCsvHeader();

    RecordCsvReader reader;
    ASSERT_TRUE(reader.readHeader(recordCsvHeader()));
    const auto back = reader.readLine(line);
    ASSERT_TRUE(back);
    // The apostrophes are dropped on reading, as the stationName and firmwareRelease checks show,
    // and added again on writing, so the bytes match.
    EXPECT_EQ(recordCsvLine(*back), line);
    EXPECT_EQ(back->stationName, "-bench");
    EXPECT_EQ(back->code, 0xFC);
    EXPECT_EQ(back->recordId, record.recordId);
    EXPECT_EQ(back->firmwareName, "Pumpe \"Nord\", Größe 3");
    EXPECT_EQ(back->firmwareRelease, "-rc.1 (2026-12-01)");
    EXPECT_EQ(back->firmwareSha256, record.firmwareSha256);
}

// Files begun before the station and record_id columns, and before the firmware
// columns: the fields they lack are empty.
TEST(RecordCsv, ReadsFilesWrittenBeforeTheLaterColumns) {
    const std::string header17 = "time,port,usb_serial,usb_location,device,code,bios,board,"
                                 "prep,image_column,image_row,image_bytes,image_sha256,verdict,"
                                 "success,duration_ms,resends";
    const std::string line17 =
        R"("2026-12-16T07:01:03Z","COM33","","","18F26k80","0xFC","9","1","0x04","1","0","65536","ab","Program OK","true","4100","0")";
    struct Case {
        std::string header;
        std::string line;
        const char* stationName;
    };
    // The first header ends in CRLF and lacks station and record_id. The second has them but still
    // lacks the firmware columns, so the firmware fields read empty in both.
    const Case cases[] = {
        {header17 + "\r\n", line17, ""},
        {header17 + ",station,record_id\n", line17 + R"(,"bench-3","0f8fad5b")", "bench-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        RecordCsvReader reader;
        ASSERT_TRUE(reader.readHeader(c.header));
        const auto record = reader.readLine(c.line);
        ASSERT_TRUE(record);
        EXPECT_EQ(isoTime(record->time), "2026-12-16T07:01:03Z");
        EXPECT_EQ(record->comNumber, 33);
        EXPECT_TRUE(record->success);
        EXPECT_EQ(record->stationName, c.stationName);
        EXPECT_EQ(record->firmwareName, "");
        EXPECT_EQ(record->firmwareRelease, "");
        EXPECT_EQ(record->firmwareSha256, "");
        // A line a crash cut short is no record.
        EXPECT_FALSE(reader.readLine(R"("2026-12-16T07:01:03Z","COM33","","","18F2)"));
    }
    RecordCsvReader reader;
    EXPECT_FALSE(reader.readHeader("name,value"));
}

TEST(RecordCsv, TimesAreUtcInTheirIsoForms) {
    struct Case {
        const char* text;
        std::optional<std::time_t> expected;
    };
    // 1797404463 is 1797379200, that day's midnight, plus 7·3600 + 1·60 + 3 = 25263 seconds. A
    // space in place of the T, with no Z, gives the same time.
    const Case cases[] = {
        {"2026-12-16T07:01:03Z", 1797404463},
        {"2026-12-16 07:01:03", 1797404463},
        {"2026-12-16", 1797379200},
        {"1970-01-01T00:00:00Z", 0},
        {"2026-02-30", std::nullopt},
        {"2026-12-16T25:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        // Digits only in every part: from_chars alone would take a sign.
        {"2026-12-16T-1:00:00Z", std::nullopt},
        {"2026-12-16T07:-1:03Z", std::nullopt},
        {"2026-12-16T07:01:-3Z", std::nullopt},
        {"2026-12-16T-0:00:00Z", std::nullopt},
        {"2026-12-16 07:01:-0", std::nullopt},
        {"-026-12-16", std::nullopt},
        {"-001-12-16T07:01:03Z", std::nullopt},
        {"2026--1-16", std::nullopt},
        {"2026-12--6", std::nullopt},
        {"2026-+1-16", std::nullopt},
        {"2026-12-16T+7:01:03Z", std::nullopt},
        {"2026-12-16T 7:01:03Z", std::nullopt},
        {"2026-12-16T07:01:+3Z", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIsoTime(c.text), c.expected) << c.text;
    EXPECT_EQ(isoTime(1797404463), "2026-12-16T07:01:03Z");
}

} // namespace
} // namespace kv
