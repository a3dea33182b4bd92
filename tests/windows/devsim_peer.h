#pragma once
// kestrovan-devsim as the device at the other end of a COM port of the Wine prefix, for
// the tests that run kestrovan.exe under Wine. A test executable that includes it names
// the simulator in devsimProgram().
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_images.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kv::test {

// Program memory from the simulator's Intel HEX dump; EEPROM lines (0xF00000 up) are
// left out.
std::vector<std::uint8_t> programMemoryOf(const std::string& hexFile);

// kestrovan-devsim as its own process, in a session of its own that holds the
// pseudo-terminal as its controlling terminal, so the wineserver never takes it.
class DevsimPeer {
  public:
    DevsimPeer(const std::string& portsDir, int comNumber, const std::vector<std::string>& options)
        : comNumber_(comNumber), link_(portsDir + "/COM" + std::to_string(comNumber)),
          dump_(portsDir + "/dump-COM" + std::to_string(comNumber) + ".hex"),
          process_(devsimProgram(), argumentsOf(comNumber, options, dump_),
                   {{"KESTROVAN_PORTS_DIR", portsDir}}) {}

    ~DevsimPeer() {
        if (process_.running()) {
            process_.signal(SIGTERM);
            process_.wait(std::chrono::seconds(10));
        }
    }

    // The pseudo-terminal's path once the simulator has linked it, or empty.
    // The simulator names it ("COM<n> <path>") once it owns it as its terminal.
    std::string devicePath() {
        const std::string announcement = "COM" + std::to_string(comNumber_) + " ";
        std::string output;
        waitFor(
            [&] {
                output = process_.standardOutput();
                return output.find('\n') != std::string::npos;
            },
            std::chrono::seconds(10));
        if (!output.starts_with(announcement))
            return {};
        return output.substr(announcement.size(), output.find('\n') - announcement.size());
    }

    bool unplugged() {
        std::error_code error;
        return !std::filesystem::is_symlink(link_, error);
    }

    // Stops the simulator; its program memory, and its findings in errors().
    std::vector<std::uint8_t> stop() {
        process_.signal(SIGTERM);
        EXPECT_EQ(process_.wait(std::chrono::seconds(10)), 0);
        errors_ = process_.standardError();
        return programMemoryOf(dump_);
    }

    const std::string& errors() const { return errors_; }

  private:
    static std::vector<std::string>
    argumentsOf(int comNumber, const std::vector<std::string>& options, const std::string& dump) {
        const sim::Identity identity = suitedIdentity(sample16Bit);
        std::vector<std::string> arguments = {"--own-terminal",
                                              "--com",
                                              std::to_string(comNumber),
                                              "--device",
                                              std::to_string(identity.deviceCode),
                                              "--bios",
                                              std::to_string(identity.biosVersion),
                                              "--board",
                                              std::to_string(identity.boardIndex),
                                              "--prep",
                                              std::to_string(identity.prepCode),
                                              "--dump",
                                              dump};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    int comNumber_;
    std::string link_;
    std::string dump_;
    ChildProcess process_;
    std::string errors_;
};
// Starts the simulated device and maps its pseudo-terminal as COM<comNumber> of the
// prefix; the simulator's link goes into portsDir.
std::unique_ptr<DevsimPeer> startDeviceAsCom(const std::string& portsDir, int comNumber,
                                             const std::vector<std::string>& options = {});

} // namespace kv::test
