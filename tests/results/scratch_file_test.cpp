// The scratch files an export goes through before it reaches standard output.
#include "platform/scratch_file.h"
#include "results/record_csv.h"
#include "tests/results/sample_records.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ScratchFile, HasNoNameInTheTemporaryFolderAndReadsBackWhatWasWritten) {
    test::TempDir temporary;
    // With TMPDIR set to a fresh folder, the folder staying empty while the file is open shows
    // that the scratch file has no name there.
    test::ScopedEnv here("TMPDIR", temporary.path());
    const platform::ScratchFile file = platform::openScratchFile();
    ASSERT_TRUE(file);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
    const std::string text = "kept\nfor a while\n";
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
    std::rewind(file.get());
    // One byte more than was written is asked for, so any extra content would show in the
    // comparison.
    std::string back(text.size() + 1, '\0');
    back.resize(std::fread(back.data(), 1, back.size(), file.get()));
    EXPECT_EQ(back, text);
}

TEST(ScratchFile, AnExportWithoutOneFailsAndWritesNothing) {
    test::TempDir folder;
    std::ofstream(folder.path() + "/station-2026-12-16.csv")
        << recordCsvHeader() << recordCsvLine(test::sampleRecord(1));
    // TMPDIR points at a folder that does not exist, so no scratch file can be opened even though
    // a CSV record is there to export.
    test::ScopedEnv nowhere("TMPDIR", folder.path() + "/missing");
    const auto exported = test::exportOf("csv:" + folder.path());
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.error.find("scratch file"), std::string::npos) << exported.error;
    EXPECT_EQ(exported.text, "");
}

} // namespace
} // namespace kv
