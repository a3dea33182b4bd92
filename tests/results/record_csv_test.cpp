#include "results/record_csv.h"
#include "tests/results/sample_records.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(RecordCsv, ReadsBackWhatItWritesAndGuardsFormulas) {
    StationRecord record = test::sampleRecord(2);
    record.stationName = "-bench";
    const std::string line = recordCsvLine(record);
    EXPECT_NE(line.find("\"'=1+1 \"\"CHK\"\" Error\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"'-bench\""), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1);

    RecordCsvReader reader;
    ASSERT_TRUE(reader.readHeader(recordCsvHeader()));
    const auto back = reader.readLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(recordCsvLine(*back), line);
    EXPECT_EQ(back->stationName, "-bench");
    EXPECT_EQ(back->code, 0xFC);
    EXPECT_EQ(back->recordId, record.recordId);
}

TEST(RecordCsv, ReadsFilesWrittenBeforeTheStationAndRecordIdColumns) {
    RecordCsvReader reader;
    ASSERT_TRUE(reader.readHeader("time,port,usb_serial,usb_location,device,code,bios,board,"
                                  "prep,image_column,image_row,image_bytes,image_sha256,verdict,"
                                  "success,duration_ms,resends\r\n"));
    const auto record = reader.readLine(
        R"("2026-12-16T07:01:03Z","COM33","","","18F26k80","0xFC","9","1","0x04","1","0","65536","ab","Program OK","true","4100","0")");
    ASSERT_TRUE(record);
    EXPECT_EQ(isoTime(record->time), "2026-12-16T07:01:03Z");
    EXPECT_EQ(record->comNumber, 33);
    EXPECT_TRUE(record->success);
    EXPECT_EQ(record->stationName, "");
    // A line a crash cut short is no record.
    EXPECT_FALSE(reader.readLine(R"("2026-12-16T07:01:03Z","COM33","","","18F2)"));
    EXPECT_FALSE(reader.readHeader("name,value"));
}

TEST(RecordCsv, TimesAreUtcInTheirIsoForms) {
    struct Case {
        const char* text;
        std::optional<std::time_t> expected;
    };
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
