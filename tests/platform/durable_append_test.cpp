// The durable append: header once, whole records, and a record that cannot be written
// whole leaves no part behind.
#include "platform/durable_append.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace kv::platform {
namespace {

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Files may grow to at most limit bytes while it lives; growing past it fails with
// EFBIG rather than ending the process.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered, so the destructor can raise it back. SIGXFSZ is ignored, so
    // writing past the limit fails with EFBIG instead of killing the test.
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores both the saved limit and the previous SIGXFSZ handler, in that order, when the
    // scope ends.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(DurableAppendTest, HeaderOnceThenWholeRecords) {
    test::TempDir dir;
    const std::string path = dir.path() + "/log.csv";
    // An empty record still creates the file with its header. Later appends to the existing file
    // do not repeat the header.
    EXPECT_TRUE(appendDurably(path, "h\n", "").ok) << "an empty record makes the file";
    EXPECT_EQ(contentOf(path), "h\n");
    EXPECT_TRUE(appendDurably(path, "h\n", "one\n").ok);
    EXPECT_TRUE(appendDurably(path, "h\n", "two\n").ok);
    EXPECT_EQ(contentOf(path), "h\none\ntwo\n");
}

TEST(DurableAppendTest, RecordThatDoesNotFitLeavesNoPartBehind) {
    test::TempDir dir;
    const std::string path = dir.path() + "/log.csv";
    ASSERT_TRUE(appendDurably(path, "header\n", "first record\n").ok);
    const std::string before = contentOf(path);
    AppendResult result;
    {
        // The limit leaves room for 10 more bytes, so the 101-byte record cannot fit. The braces
        // restore the limit before the file is read back.
        FileSizeLimit limit(before.size() + 10);
        result = appendDurably(path, "header\n", std::string(100, 'x') + "\n");
    }
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
    // The file must be byte-for-byte what it was, with no part of the failed record kept.
    EXPECT_EQ(contentOf(path), before);
    // After the failure, appending works again and writes no second header.
    EXPECT_TRUE(appendDurably(path, "header\n", "next\n").ok);
    EXPECT_EQ(contentOf(path), before + "next\n");
}

TEST(DurableAppendTest, FileThatCannotBeMadeGivesTheReason) {
    test::TempDir dir;
    // The parent directory does not exist, so the file cannot be created and the reason carries
    // the system's error text.
    const AppendResult result = appendDurably(dir.path() + "/missing/log.csv", "h\n", "r\n");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("No such file"), std::string::npos) << result.reason;
}

} // namespace
} // namespace kv::platform
