/*
 * Tests the Intel HEX reader: how extended linear and segment address records set the base of the
 * data records after them, which text forms it accepts, and which message and line it reports for
 * each kind of malformed input. It also checks the compiler-style text that formatDiagnostic makes
 * from a diagnostic.
 */
#include <gtest/gtest.h>

#include "tests/tools/hex_text.h"
#include "tools/intel_hex.h"

namespace kv::pack {
namespace {

using test::dataRecord;
using test::endRecord;
using test::linearRecord;
using test::segmentRecord;

TEST(IntelHex, ExtendedLinearAndSegmentAddressesSetTheBase) {
    const std::string text = dataRecord(0x0010, {1, 2}) + linearRecord(0x00F0) +
                             dataRecord(0x0004, {3}) + segmentRecord(0x1000) +
                             dataRecord(0x0020, {4}) + linearRecord(0x0000) + "\r\n" +
                             dataRecord(0xFFFF, {5}) + endRecord + "\n";
    std::vector<HexData> records;
    ASSERT_FALSE(parseIntelHex(text, "a.hex", records).has_value());
    // Only data records are returned; address records change the base and nothing more.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].address, 0x10u);
    EXPECT_EQ(records[0].bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].address, 0xF00004u);
    EXPECT_EQ(records[2].address, 0x10020u);
    EXPECT_EQ(records[3].address, 0xFFFFu);
    EXPECT_EQ(records[3].line, 8);
}

TEST(IntelHex, LowerCaseDigitsAndCrLfAreAccepted) {
    std::vector<HexData> records;
    // A lowercase checksum "be" is read as 0xBE, so the record checks out, and CRLF line ends are
    // accepted.
    EXPECT_FALSE(parseIntelHex(":0100000041be\r\n:00000001ff\r\n", "a.hex", records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes[0], 0x41);
}

TEST(IntelHex, BadInputNamesTheFileAndLine) {
    const std::string good = dataRecord(0, {1, 2, 3});
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* message;
    };
    // Each case names the line where reading stops. The checksum case sums to 0x0C, not zero; the
    // count-mismatch case declares four bytes but carries three; types 03 and 05 are refused; an
    // end record carrying a byte is refused; a missing end record is reported at the last line
    // read; a record of three bytes at 0xFFFE would reach 0x10000, past its 64 KiB segment.
    const Case cases[] = {
        {"checksum", good + ":0300030001020300\n" + endRecord, 2, "checksum mismatch"},
        {"no colon", good + "0300000001020300\n" + endRecord, 2, "must start with ':'"},
        {"odd digit count", good + ":03000000010203F\n" + endRecord, 2, "odd number"},
        {"too short", ":0000\n" + endRecord, 1, "too short"},
        {"bad character", ":0100000G41BE\n" + endRecord, 1, "invalid character"},
        {"count mismatch", ":04000000010203F6\n" + endRecord, 1, "does not match"},
        {"start segment type 03", test::hexRecord(0, 0x03, {0, 0, 0, 0}) + endRecord, 1,
         "unsupported record type 0x03"},
        {"start linear type 05", good + test::hexRecord(0, 0x05, {0, 0, 0, 0}) + endRecord, 2,
         "unsupported record type 0x05"},
        {"end record with data", good + test::hexRecord(0, 0x01, {1}), 2,
         "end-of-file record carries data"},
        {"data after end", good + endRecord + good, 3, "after the end-of-file"},
        {"no end record", good + good, 2, "no end-of-file record"},
        {"short extended address", test::hexRecord(0, 0x04, {1}) + endRecord, 1,
         "exactly 2 data bytes"},
        {"long segment address", test::hexRecord(0, 0x02, {1, 2, 3}) + endRecord, 1,
         "exactly 2 data bytes"},
        {"record crosses 64 KiB", dataRecord(0xFFFE, {1, 2, 3}) + endRecord, 1,
         "past the end of its 64 KiB segment"},
    };
    // Each case gets a fresh records vector, so nothing left from an earlier case can affect it.
    for (const Case& c : cases) {
        std::vector<HexData> records;
        const auto problem = parseIntelHex(c.text, "bad.hex", records);
        ASSERT_TRUE(problem.has_value()) << c.name;
        EXPECT_EQ(problem->file, "bad.hex") << c.name;
        EXPECT_EQ(problem->line, c.line) << c.name;
        EXPECT_NE(problem->message.find(c.message), std::string::npos)
            << c.name << ": " << problem->message;
    }
}

TEST(IntelHex, DiagnosticsReadLikeCompilerMessages) {
    EXPECT_EQ(formatDiagnostic({"x.hex", 12, "checksum mismatch"}, "error"),
              "x.hex:12: error: checksum mismatch");
    EXPECT_EQ(formatDiagnostic({"x.hex", 0, "no program data"}, "error"),
              "x.hex: error: no program data");
}

} // namespace
} // namespace kv::pack
