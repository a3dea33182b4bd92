/*
 * Tests the INI-backed key store, where a backslash-separated key path maps to an .ini file below
 * the settings root holding one name=value line per value. readStringValue and writeStringValue
 * work on that file. The fixture points the root at a temporary folder and records the file path
 * expected for keyA. putFile and contentOf then let tests place raw content and inspect the result
 * directly.
 */
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// The last non-empty part of the path becomes the file name, so this key lives in Software/TRV
// with an .ini suffix.
constexpr const char* keyA = "Software\\TRV\\Kestrovan\\";

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void putFile(const fs::path& file, const std::string& content) {
    // Missing folders are created first, so raw content can be placed before the store has ever
    // written the key.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    test::TempDir root;
    test::ScopedEnv settingsDir{"KESTROVAN_SETTINGS_DIR", root.path()};
    fs::path keyFile = fs::path(root.path()) / "Software" / "TRV" / "Kestrovan.ini";
};

TEST_F(SettingsStoreTest, KeyIsAnIniFileBelowTheRoot) {
    ASSERT_TRUE(writeStringValue(keyA, "com", "12"));
    EXPECT_EQ(contentOf(keyFile), "com=12\n");
}

// With the settings variable empty, the root becomes a fixed subfolder of XDG_CONFIG_HOME.
TEST_F(SettingsStoreTest, RootFollowsTheConfigFolderWithoutItsOwnVariable) {
    test::TempDir config;
    test::ScopedEnv noOwn("KESTROVAN_SETTINGS_DIR", "");
    test::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
    EXPECT_EQ(settingsRoot(), config.path() + "/kestrovan/registry");
    ASSERT_TRUE(writeStringValue(keyA, "com", "4"));
    EXPECT_TRUE(fs::exists(config.path() + "/kestrovan/registry/Software/TRV/Kestrovan.ini"));
}

TEST_F(SettingsStoreTest, ReadsWhatTheFileHolds) {
    struct Case {
        std::string content;
        const char* name;
        std::string text;
    };
    // Names match regardless of case, values keep their blanks, and both CRLF and LF end a line.
    // Only the first = splits a line, and section and ; lines are skipped. A value that is not
    // valid UTF-8 or holds a NUL reads as empty, and so does a name that only begins with com.
    const Case cases[] = {
        {"com=12\n", "com", "12"},
        {"COM=12\n", "com", "12"},                // names ignore letter case
        {"other=1\r\ncom= 5 \r\n", "com", " 5 "}, // blanks kept, line ends of any system
        {"com=a=b\n", "com", "a=b"},
        {"com=12", "com", "12"}, // no final line end
        {"[section]\n; note\ncom=3\n", "com", "3"},
        {"com=\xff\xfe\n", "com", ""}, // not text: another type of value
        {"com=\xc3\x28\n", "com", ""},
        {std::string("com=1\0002\n", 8), "com", ""},
        {"com=Gr\xc3\xbc\xc3\x9f"
         "e\n",
         "com",
         "Gr\xc3\xbc\xc3\x9f"
         "e"},
        {"comx=1\n", "com", ""},
        {"", "com", ""},
    };
    for (const auto& c : cases) {
        putFile(keyFile, c.content);
        EXPECT_EQ(readStringValue(keyA, c.name), c.text) << "file: " << c.content;
    }
}

TEST_F(SettingsStoreTest, WritingKeepsTheKeysOtherValues) {
    // The two com lines, differing only in case, collapse into one line in the written case where
    // the first stood. The comment and other lines keep their order.
    putFile(keyFile, "; kept\nother=x\nCom=1\ncom=2\n");
    ASSERT_TRUE(writeStringValue(keyA, "com", "7"));
    EXPECT_EQ(contentOf(keyFile), "; kept\nother=x\ncom=7\n");
    EXPECT_EQ(readStringValue(keyA, "other"), "x");
}

TEST_F(SettingsStoreTest, RefusesWhatTheFileCannotHold) {
    EXPECT_FALSE(writeStringValue(keyA, "com", "1\n2"));
    EXPECT_FALSE(writeStringValue(keyA, "com", std::string_view("1\0002", 3)));
    EXPECT_FALSE(writeStringValue(keyA, "a=b", "1"));
    EXPECT_FALSE(writeStringValue(keyA, "", "1"));
    // Paths with .. parts, a slash inside a part, or only empty parts are refused, and nothing is
    // created below the root.
    EXPECT_FALSE(writeStringValue("Software\\..\\..\\Escape", "com", "1"));
    EXPECT_FALSE(writeStringValue("Software\\a/b", "com", "1"));
    EXPECT_FALSE(writeStringValue("\\\\", "com", "1"));
    EXPECT_FALSE(fs::exists(fs::path(root.path()) / "Software"));
    EXPECT_EQ(readStringValue("Software\\..\\..\\Escape", "com"), "");
}

// A write that fails halfway (the file size limit stops it) must not damage the stored
// value nor leave a temporary file behind.
TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(writeStringValue(keyA, "com", "6"));
    const std::string before = contentOf(keyFile);

    // Ignoring SIGXFSZ makes writing past the zero size limit fail the call instead of killing the
    // process. The limit and handler are restored before any assertion can end the test early.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool written = writeStringValue(keyA, "com", "9");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf(keyFile), before);
    EXPECT_EQ(readStringValue(keyA, "com"), "6");
    // Counting the folder's entries shows that no temporary file was left next to the key's file.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(keyFile.parent_path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, UnreadableKeyIsNotOverwritten) {
    // A folder where the key's file belongs can be neither read nor replaced.
    fs::create_directories(keyFile);
    EXPECT_EQ(readStringValue(keyA, "com"), "");
    EXPECT_FALSE(writeStringValue(keyA, "com", "1"));
    EXPECT_TRUE(fs::is_directory(keyFile));
}

} // namespace
} // namespace kv::platform
