// A writer of the saved port killed with SIGKILL at random moments, over and over: the
// stored value must always read as the one before or the one after the interrupted
// write, never as a torn, empty or third value, and the store must keep working.
#include "app/saved_settings.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr int editionA = 0;
constexpr int kills = 200;
// Of different lengths, so a torn write cannot pass for either of them.
constexpr std::array<std::string_view, 2> values = {"3", "255"};
// The writer is killed within this long after its first complete write: a few writes.
constexpr int longestKillDelayUs = 3000;

bool isOneOfTheValues(const std::string& text) {
    return text == values[0] || text == values[1];
}

// Starts a process that writes the two values in turn for ever; returns once it has
// finished its first write, with its process id.
pid_t startWriter() {
    std::array<int, 2> ready{};
    if (pipe(ready.data()) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        writeSetting("com", values[1], editionA);
        const char written = 1;
        if (write(ready[1], &written, 1) != 1)
            _exit(1);
        for (std::size_t i = 0;; ++i)
            writeSetting("com", values[i % 2], editionA);
    }
    close(ready[1]);
    char written = 0;
    const bool started = pid > 0 && read(ready[0], &written, 1) == 1;
    close(ready[0]);
    return started ? pid : -1;
}

// The key's file and the temporary files a write left behind ("Kestrovan.ini.XXXXXX");
// false when the folder holds anything else.
bool countTemporaries(const fs::path& folder, int& temporaries) {
    temporaries = 0;
    const std::string prefix = "Kestrovan.ini.";
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ++temporaries;
        else if (name != "Kestrovan.ini")
            return false;
    }
    return true;
}

TEST(SettingsUnderKill, AKilledWriterLeavesTheOldOrTheNewValue) {
    test::TempDir root;
    test::ScopedEnv settingsDir("KESTROVAN_SETTINGS_DIR", root.path());
    const fs::path keyFolder = fs::path(root.path()) / "Software" / "TRV";
    writeSetting("com", values[0], editionA);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> killDelayUs(0, longestKillDelayUs);
    int temporaries = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        const pid_t writer = startWriter();
        ASSERT_GT(writer, 0) << "the writer did not start";
        // Not a wait for anything: the random moment of the kill.
        std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const std::string stored = readSetting("com", editionA);
        ASSERT_TRUE(isOneOfTheValues(stored)) << "after kill " << kill << ": '" << stored << "'";
        ASSERT_TRUE(countTemporaries(keyFolder, temporaries)) << "a stray file after kill " << kill;
        // A kill between creating the temporary file and renaming it leaves that one file.
        ASSERT_LE(temporaries, kill);
    }
    RecordProperty("temporary_files_left_by_kills", temporaries);

    writeSetting("com", "7", editionA);
    EXPECT_EQ(readSetting("com", editionA), "7");
}

} // namespace
} // namespace kv
