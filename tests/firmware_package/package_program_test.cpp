// Whole programs with a firmware package against the simulated device: a package signed
// by a signer the build trusts programs its own images, names itself in the events, the
// station's records and --firmware-info; every refused package ends with exit status 2
// and its reason before the device hears a byte.
#include "app/program_options.h"
#include "firmware_package/firmware_in_use.h"
#include "firmware_package/package_opening.h"
#include "firmware_package/program_trust.h"
#include "payload/key_rule.h"
#include "platform/sha256.h"
#include "sim/simulated_device.h"
#include "station/station_run.h"
#include "tests/firmware_package/package_maker.h"
#include "tests/station/station_fixture.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kv {
namespace {

using namespace std::chrono_literals;

constexpr int changedColumn = 6;

class PackageProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content = test::contentFromBuild(scrambleKey(), changedColumn);
        packagePath = files.path() + "/release.kvfw";
        test::writeFile(packagePath, test::signedPackage(content, trustedSigner()));
    }

    static const pack::SigningKey& trustedSigner() {
        static const pack::SigningKey key = test::readSigningKey(test::testSignerKey());
        return key;
    }

    std::map<std::string, std::string> environment() const {
        return {{"KESTROVAN_PORTS_DIR", ports.path()},
                {"KESTROVAN_SETTINGS_DIR", settings.path()},
                {"KESTROVAN_RUNTIME_DIR", runtime.path()},
                {"XDG_STATE_HOME", files.path()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""}};
    }

    std::unique_ptr<sim::SimulatedDevice> startDevice() {
        test::ScopedEnv map("KESTROVAN_PORTS_DIR", ports.path());
        sim::SimConfig config;
        config.script = {test::suitedIdentity(test::sample16Bit)};
        auto device = std::make_unique<sim::SimulatedDevice>(std::move(config));
        EXPECT_EQ(device->start(5), sim::StartResult::Ok);
        return device;
    }

    test::ChildProcess run(const char* program, const std::vector<std::string>& arguments) const {
        return test::ChildProcess(program, arguments, environment());
    }

    // The device holds the package's image past the bootloader's jump.
    bool holdsPackageImage(const sim::SimulatedDevice& device) const {
        const auto expected =
            test::plainProgram(test::imageInSlot(content, 0, changedColumn), scrambleKey());
        const auto memory = device.programMemory();
        const long skip = static_cast<long>(test::sample16Bit.bootVectorBytes);
        return memory.size() >= expected.size() &&
               std::equal(expected.begin() + skip, expected.end(), memory.begin() + skip);
    }

    test::TempDir ports;
    test::TempDir settings;
    test::TempDir runtime;
    test::TempDir files;
    package::PackageContent content;
    std::string packagePath;
};

TEST_F(PackageProgramTest, HeadlessProgramsThePackagesImage) {
    auto device = startDevice();
    auto updater =
        run(test::testTrustProgram(), {"--headless", "--port", "COM5", "--firmware", packagePath});
    EXPECT_EQ(updater.wait(60s), 0) << updater.standardError();
    const std::string out = updater.standardOutput();
    EXPECT_NE(out.find("Firmware package: Test firmware 9.8.7, made 2026-12-17 00:00:00 UTC, "
                       "signed by "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Program OK"), std::string::npos) << out;
    EXPECT_TRUE(device->safetyRecord().empty());
    EXPECT_TRUE(holdsPackageImage(*device));
    EXPECT_FALSE(test::holdsSample(device->programMemory(), test::sample16Bit))
        << "the build's own image was written";
}

TEST_F(PackageProgramTest, EventsNameThePackageItsSignerAndDigest) {
    auto device = startDevice();
    auto updater = run(test::testTrustProgram(),
                       {"--headless", "--port", "COM5", "--events", "--firmware", packagePath});
    EXPECT_EQ(updater.wait(60s), 0) << updater.standardError();
    std::istringstream lines(updater.standardOutput());
    std::optional<nlohmann::json> firmware;
    for (std::string line; std::getline(lines, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("event", "") == "firmware")
            firmware = event;
    }
    ASSERT_TRUE(firmware) << updater.standardOutput();
    EXPECT_EQ((*firmware)["name"], "Test firmware");
    EXPECT_EQ((*firmware)["release"], "9.8.7");
    EXPECT_EQ((*firmware)["made_at"], "2026-12-17T00:00:00Z");
    EXPECT_EQ((*firmware)["signer"],
              package::keyIdText(pack::keyIdOf(trustedSigner().publicPoint())));
    EXPECT_EQ((*firmware)["sha256"].get<std::string>().size(), 64u);
    EXPECT_TRUE(holdsPackageImage(*device));
}

// A refused package: exit status 2, the reason, and a device that heard nothing.
struct Refusal {
    std::string name;
    bool shippedProgram;
    std::function<std::vector<std::uint8_t>(const package::PackageContent&)> make;
    std::string reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class PackageRefusalTest : public PackageProgramTest,
                           public ::testing::WithParamInterface<Refusal> {};

TEST_P(PackageRefusalTest, EndsWithItsReasonBeforeTheDeviceHearsAByte) {
    test::writeFile(packagePath, GetParam().make(content));
    auto device = startDevice();
    const auto before = device->programMemory();
    auto updater =
        run(GetParam().shippedProgram ? test::kestrovanProgram() : test::testTrustProgram(),
            {"--headless", "--port", "COM5", "--firmware", packagePath});
    EXPECT_EQ(updater.wait(60s), 2);
    const std::string errors = updater.standardError();
    EXPECT_NE(errors.find(packagePath + ": the firmware package is refused: " + GetParam().reason),
              std::string::npos)
        << errors;
    EXPECT_EQ(device->programMemory(), before);
    EXPECT_EQ(device->status().pollsAnswered, 0u);
    EXPECT_TRUE(device->frameLog().empty());
}

std::vector<std::uint8_t> signedByTestSigner(const package::PackageContent& content) {
    return test::signedPackage(content, test::readSigningKey(test::testSignerKey()));
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PackageRefusalTest,
    ::testing::Values(Refusal{"ShippedBuildTrustsNoSigner", true, signedByTestSigner,
                              "this build of Kestrovan trusts no package signer"},
                      Refusal{"ByteFlipped", false,
                              [](const auto& content) {
                                  auto bytes = signedByTestSigner(content);
                                  bytes[bytes.size() / 3] ^= 0x10;
                                  return bytes;
                              },
                              "its signature does not match its contents"},
                      Refusal{"CutShort", false,
                              [](const auto& content) {
                                  auto bytes = signedByTestSigner(content);
                                  bytes.resize(bytes.size() - 30);
                                  return bytes;
                              },
                              "the file is cut short"},
                      Refusal{"NewerFormat", false,
                              [](const auto& content) {
                                  auto bytes = signedByTestSigner(content);
                                  bytes[8] = 7;
                                  return bytes;
                              },
                              "it is a package of format 7, made for a newer Kestrovan"}),
    [](const auto& refusal) { return refusal.param.name; });

TEST_F(PackageProgramTest, APackageWithoutAnImageForTheDeviceWritesNothing) {
    for (auto& image : content.images) {
        if (image.column == changedColumn)
            image.programBytes = image.resetVector = {0xFF};
    }
    test::writeFile(packagePath, test::signedPackage(content, trustedSigner()));
    auto device = startDevice();
    const auto before = device->programMemory();
    auto updater =
        run(test::testTrustProgram(), {"--headless", "--port", "COM5", "--firmware", packagePath});
    EXPECT_EQ(updater.wait(60s), 1) << updater.standardOutput();
    EXPECT_EQ(device->programMemory(), before);
}

TEST_F(PackageProgramTest, FirmwareInfoDescribesThePackageAndWhetherThisBuildTrustsIt) {
    auto trusting = run(test::testTrustProgram(), {"--firmware-info", packagePath});
    EXPECT_EQ(trusting.wait(60s), 0) << trusting.standardError();
    const std::string out = trusting.standardOutput();
    for (const std::string& line : std::vector<std::string>{
             "Package:  Test firmware\n", "Release:  9.8.7\n",
             "Made:     2026-12-17 00:00:00 UTC\n",
             "Signer:   " + package::keyIdText(pack::keyIdOf(trustedSigner().publicPoint())) + "\n",
             "Trusted:  yes, this build uses it\n", "  slot 0 6: dsPIC33FJ64 / PIC24HJ64\n",
             "    program 34500 bytes, EEPROM 0 bytes\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;

    auto shipped = run(test::kestrovanProgram(), {"--firmware-info", packagePath});
    EXPECT_EQ(shipped.wait(60s), 2);
    EXPECT_NE(shipped.standardOutput().find("Trusted:  no\n"), std::string::npos);
    EXPECT_NE(shipped.standardOutput().find(" (claimed by the file, not verified)\n"),
              std::string::npos)
        << shipped.standardOutput();
    EXPECT_NE(shipped.standardError().find("trusts no package signer"), std::string::npos);
}

TEST_F(PackageProgramTest, TheStationsRecordsCarryThePackage) {
    const std::string log = files.path() + "/station.csv";
    auto station =
        run(test::testTrustProgram(), {"--station", "--headless", "--simulate", "1", "--once",
                                       "--firmware", packagePath, "--log", log});
    EXPECT_EQ(station.wait(120s), 0) << station.standardOutput() << station.standardError();
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    std::ifstream package(packagePath, std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(package), {}};
    const std::string digest =
        platform::sha256Hex(written.data(), written.size() - package::signatureSize);
    EXPECT_NE(text.str().find(",\"Test firmware\",\"9.8.7\",\"" + digest + "\""), std::string::npos)
        << text.str();
    EXPECT_NE(station.standardError().find("kestrovan: firmware package Test firmware 9.8.7, made "
                                           "2026-12-17 00:00:00 UTC, signed by "),
              std::string::npos)
        << station.standardError();
}

// The station and its workers: one check, one set of bytes, whatever becomes of the file.
class StationPackageTest : public PackageProgramTest {
  protected:
    // An older release, signed as well, of other bytes.
    std::vector<std::uint8_t> olderPackage() const {
        package::PackageContent older = content;
        older.release = "9.0.0";
        older.madeAt -= 86400 * 30;
        for (auto& image : older.images) {
            if (image.row == 0 && image.column == changedColumn)
                image.programBytes[3000] ^= 0x5A;
        }
        return test::signedPackage(older, trustedSigner());
    }

    // The title the build's programs say, which the station's worker must say too.
    static std::string buildTitle() {
        test::ChildProcess kestrovan(test::kestrovanProgram(), {"--version"}, {});
        EXPECT_EQ(kestrovan.wait(), 0);
        const std::string said = kestrovan.standardOutput();
        return said.substr(0, said.find('\n'));
    }

    std::unique_ptr<PreparedStation> prepare(const std::vector<std::string>& arguments) {
        package::trustPackageSigners(trust);
        auto parsed = parseProgramOptions(arguments);
        EXPECT_TRUE(parsed.options) << parsed.error;
        StationRefusal refusal;
        auto station = prepareStation(*parsed.options, buildTitle(), refusal);
        EXPECT_TRUE(station) << refusal.reason;
        if (station)
            station->setup.program = test::testTrustProgram();
        return station;
    }

    std::unique_ptr<sim::SimulatedDevice> deviceOn(int comNumber) {
        sim::SimConfig config;
        config.script = {test::suitedIdentity(test::sample16Bit)};
        auto device = std::make_unique<sim::SimulatedDevice>(std::move(config));
        EXPECT_EQ(device->start(comNumber), sim::StartResult::Ok);
        return device;
    }

    std::string logText() const { return test::fileText(files.path() + "/station.csv"); }

    const package::TrustedKey trust[1] = {test::trustedKeyOf(trustedSigner())};
    test::ScopedEnv portMap{"KESTROVAN_PORTS_DIR", ports.path()};
    test::ScopedEnv locks{"KESTROVAN_STATION_LOCK_DIR", runtime.path()};
    test::ScopedEnv state{"XDG_STATE_HOME", files.path()};
};

TEST_F(StationPackageTest, EveryDeviceGetsTheCheckedPackageWhateverBecomesOfItsFile) {
    auto first = deviceOn(5);
    const std::string log = files.path() + "/station.csv";
    auto station = prepare({"--station", "--headless", "--once", "--port", "COM5", "--port", "COM6",
                            "--firmware", packagePath, "--log", log});
    ASSERT_TRUE(station);
    const std::string checked = package::firmwarePackageInUse()->sha256;
    test::writeFile(packagePath, olderPackage());
    test::RecordingStationView view;
    StationSupervisor supervisor(station->setup, *station->log, view);
    ASSERT_TRUE(test::stepUntil(supervisor, [&] {
        return logText().find("Program OK") != std::string::npos;
    })) << logText();
    auto cut = olderPackage();
    cut.resize(cut.size() / 2);
    test::writeFile(packagePath, cut);
    auto second = deviceOn(6);
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (supervisor.step(50) && std::chrono::steady_clock::now() < until) {
    }
    ASSERT_FALSE(supervisor.step(0)) << "the station did not end: " << logText();
    EXPECT_EQ(supervisor.exitStatus(), 0) << logText();
    for (const auto* device : {first.get(), second.get()}) {
        EXPECT_TRUE(holdsPackageImage(*device));
        EXPECT_TRUE(device->safetyRecord().empty());
    }
    const std::string text = logText();
    std::size_t named = 0;
    for (auto at = text.find(checked); at != std::string::npos; at = text.find(checked, at + 1))
        ++named;
    EXPECT_EQ(named, 2u) << text;
    EXPECT_NE(text.find("\"" + checked + "\",\"2026-12-17T00:00:00Z\""), std::string::npos) << text;
}

TEST_F(StationPackageTest, AWorkerThatRefusesItsPackageSaysWhyOnceAndNoWorkerFollows) {
    auto first = deviceOn(5);
    auto second = deviceOn(6);
    const std::string log = files.path() + "/station.csv";
    auto station = prepare({"--station", "--headless", "--port", "COM5", "--port", "COM6",
                            "--firmware", packagePath, "--log", log});
    ASSERT_TRUE(station);
    test::writeFile(station->firmware->copyPath(), olderPackage());
    test::RecordingStationView view;
    StationSupervisor supervisor(station->setup, *station->log, view);
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (supervisor.step(50) && std::chrono::steady_clock::now() < until) {
    }
    EXPECT_FALSE(supervisor.step(50)) << "the station ends by itself";
    EXPECT_EQ(supervisor.exitStatus(), 1);
    const auto refusals = std::count_if(view.messages.begin(), view.messages.end(), [](auto& m) {
        return m.find("it is not the package the station checked") != std::string::npos;
    });
    EXPECT_EQ(refusals, 1) << ::testing::PrintToString(view.messages);
    // The operator's file, named once: the copy is gone with the station.
    for (const std::string& message : view.messages) {
        if (message.find("refused") == std::string::npos)
            continue;
        EXPECT_TRUE(message.starts_with(packagePath + ": the firmware package is refused: "))
            << message;
        EXPECT_EQ(message.find(station->firmware->copyPath()), std::string::npos) << message;
    }
    EXPECT_EQ(logText().find("worker ended"), std::string::npos) << logText();
    EXPECT_EQ(first->status().framesReceived, 0u);
    EXPECT_EQ(second->status().framesReceived, 0u);
}

} // namespace
} // namespace kv
