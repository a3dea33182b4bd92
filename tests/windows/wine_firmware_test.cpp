// A firmware package in the Windows program under Wine, in a folder named with accents
// and CJK characters: named on the command line of a kestrovan.exe that trusts the tests'
// signer (KESTROVAN_TEST_TRUST_PROGRAM, its key KESTROVAN_TEST_SIGNER), its signature
// checked with BCrypt, it is named in the caption and START programs its image; a damaged
// one shows a box with the file and the reason, and the window comes up with the build's
// own firmware.
#include "payload/key_rule.h"
#include "tests/firmware_package/package_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/edition_b_program.h"
#include "tests/windows/saved_port.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

constexpr int firmwareColumn = 6;

class WineFirmware : public ::testing::Test {
  protected:
    void SetUp() override {
        program = test::environmentValue("KESTROVAN_TEST_TRUST_PROGRAM");
        image = std::filesystem::path(program).filename().string();
        content = test::contentFromBuild(scrambleKey(), firmwareColumn);
        // A technician's folder: the window gets the path in UTF-16 and must open it whole.
        const std::string folder = files.path() + "/Mise \u00e0 jour \u00fc \u00df \u66f4\u65b0";
        std::filesystem::create_directory(folder);
        packagePath = folder + "/release.kvfw";
        test::writeFile(packagePath, test::signedPackage(content, signer()));
        test::savePortIndex(test::editionBKey, "6");
    }

    void TearDown() override {
        if (process && process->running()) {
            WineDesktop::act("close", image, caption);
            EXPECT_EQ(process->wait(60s), 0);
        }
    }

    static const pack::SigningKey& signer() {
        static const pack::SigningKey key =
            test::readSigningKey(test::environmentValue("KESTROVAN_TEST_SIGNER"));
        return key;
    }

    std::optional<json> mainWindow(const std::function<bool(const json&)>& ready,
                                   std::chrono::milliseconds deadline = 30s) {
        return WineDesktop::waitForWindow(image, test::editionBCaption, ready, deadline);
    }

    test::TempDir ports;
    test::TempDir files;
    std::string program;
    std::string image;
    package::PackageContent content;
    std::string packagePath;
    std::unique_ptr<test::ChildProcess> process;
    std::string caption;
};

TEST_F(WineFirmware, APackageOnTheCommandLineIsNamedAndProgrammed) {
    auto device = test::startDeviceAsCom(ports.path(), 7);
    process = WineDesktop::start(program, {test::windowsPathOf(packagePath)});
    const auto window = mainWindow([](const json& w) {
        return w["text"].get<std::string>().ends_with(" - Test firmware 9.8.7 (made 2026-12-17)") &&
               test::panelsHold(w, "COM7");
    });
    ASSERT_TRUE(window) << WineDesktop::survey(image).dump();
    caption = (*window)["text"];
    ASSERT_TRUE(WineDesktop::act("click", image, "START"));
    const auto done =
        mainWindow([](const json& w) { return test::panelsHold(w, "Program OK"); }, 90s);
    ASSERT_TRUE(done) << WineDesktop::survey(image).dump();
    const auto memory = device->stop();
    const auto expected =
        test::plainProgram(test::imageInSlot(content, 0, firmwareColumn), scrambleKey());
    ASSERT_GE(memory.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin() + 8, expected.end(), memory.begin() + 8));
}

TEST_F(WineFirmware, ADamagedPackageShowsItsReasonAndTheBuildsFirmwareStays) {
    auto bytes = test::signedPackage(content, signer());
    bytes[bytes.size() / 2] ^= 0x01;
    test::writeFile(packagePath, bytes);
    process = WineDesktop::start(program, {test::windowsPathOf(packagePath)});
    const auto box = WineDesktop::waitForWindow(image, "", [](const json& w) {
        if (w["class"] != "#32770")
            return false;
        for (const auto& control : w["controls"]) {
            if (control["text"].get<std::string>().find(
                    "its signature does not match its contents") != std::string::npos)
                return true;
        }
        return false;
    });
    ASSERT_TRUE(box) << WineDesktop::survey(image).dump();
    ASSERT_TRUE(WineDesktop::act("click", image, "OK"));
    const auto window = mainWindow([](const json&) { return true; });
    ASSERT_TRUE(window) << WineDesktop::survey(image).dump();
    caption = (*window)["text"];
    EXPECT_EQ(caption.find("Test firmware"), std::string::npos) << caption;
}

// A package opened while the window runs is handed to it: the second start ends at once,
// with no "Already in progress" box, and the running window names the package.
TEST_F(WineFirmware, APackageOpenedWhileTheWindowRunsIsHandedToIt) {
    process = WineDesktop::start(program, {});
    const auto window = mainWindow([](const json&) { return true; });
    ASSERT_TRUE(window) << WineDesktop::survey(image).dump();
    const std::string plainCaption = (*window)["text"];
    auto second = WineDesktop::start(program, {test::windowsPathOf(packagePath)});
    EXPECT_EQ(second->wait(60s), 0);
    const auto named = mainWindow([&](const json& w) {
        return w["text"] == plainCaption + " - Test firmware 9.8.7 (made 2026-12-17)";
    });
    ASSERT_TRUE(named) << WineDesktop::survey(image).dump();
    caption = (*named)["text"];
}

} // namespace
} // namespace kv
