// A firmware package dropped on an edition's window: a good one is named in the caption
// and the version window, and the next START programs its image; a refused one shows a
// box with the file and the reason and leaves the firmware in use. The drop travels
// through Qt's own drop event, as a file manager's does.
#include "firmware_package/firmware_in_use.h"
#include "firmware_package/program_trust.h"
#include "forms/firmware_opening.h"
#include "forms/version_form.h"
#include "payload/key_rule.h"
#include "platform/instance.h"
#include "platform/message_box.h"
#include "sim/simulated_device.h"
#include "tests/firmware_package/package_maker.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/ui/window_fixture.h"
#include "ui/application.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/hand_over_receiver.h"
#include "ui/qt/version_window.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <chrono>

namespace kv::test {
namespace {

// The simulated device listens on this COM number. The saved edition B setting stores the number
// minus one, 8.
constexpr int packageComNumber = 9;
// Passed both to contentFromBuild and to imageInSlot, so the expected image comes from the same
// column the package was built from.
constexpr int packageColumn = 6;

std::vector<std::string> boxTexts;

// Records each box text and answers idOk, so a refusal never blocks a test.
int recordPackageBox(const std::string& text, const std::string&, unsigned) {
    boxTexts.push_back(text);
    return platform::idOk;
}

class WindowFirmware : public WindowTest {
  protected:
    // Each test gets a fresh key that is the only trusted signer, plus a package signed with it
    // and written into the test's temporary directory. Boxes are recorded from a cleared list.
    WindowFirmware() {
        signer = std::make_unique<pack::SigningKey>(newSigningKey());
        trusted = {trustedKeyOf(*signer)};
        package::trustPackageSigners(trusted);
        content = contentFromBuild(scrambleKey(), packageColumn);
        packagePath = files.path() + "/release.kvfw";
        writeFile(packagePath, signedPackage(content, *signer));
        boxTexts.clear();
        platform::setMessageBoxHook(&recordPackageBox);
    }
    // Restores the standard-error hook, the built-in firmware and an empty trust list, so no
    // package or key carries over into the next test.
    ~WindowFirmware() override {
        platform::setMessageBoxHook(&platform::messageBoxToStandardError);
        package::useBuiltInFirmware();
        package::trustPackageSigners({});
    }

    // The drag must be accepted before a drop is sent, as with a real drag. sendEvent delivers
    // synchronously, so the stack-held mime data outlives both events. A failed ASSERT returns
    // only from this helper.
    static void drop(QWidget& window, const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the window refuses the drag of " << path;
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }

    // A device that answers as identity does on the port edition B's window opens.
    std::unique_ptr<sim::SimulatedDevice>
    deviceAnswering(std::uint8_t deviceCode, std::uint8_t boardIndex, std::uint8_t prepCode) {
        // The script holds one identity, so the device answers with these three codes.
        sim::Identity identity;
        identity.deviceCode = deviceCode;
        identity.boardIndex = boardIndex;
        identity.prepCode = prepCode;
        sim::SimConfig config;
        config.script = {identity};
        auto device = std::make_unique<sim::SimulatedDevice>(std::move(config));
        EXPECT_EQ(device->start(packageComNumber), sim::StartResult::Ok);
        // Edition B's window opens the saved port, so it reaches this device.
        saveSetting(Edition::B, std::to_string(packageComNumber - 1));
        return device;
    }

    TempDir files;
    std::unique_ptr<pack::SigningKey> signer;
    std::vector<package::TrustedKey> trusted;
    package::PackageContent content;
    std::string packagePath;
};

TEST_F(WindowFirmware, ADroppedPackageIsNamedAndTheNextUpdateProgramsItsImage) {
    const auto answering = deviceAnswering(0xFE, 16, 0x04);
    sim::SimulatedDevice& device = *answering;

    TForm5 window(editionTextB);
    TForm1 hidden(editionTextB, false);
    window.show();
    const QString caption = window.windowTitle();
    drop(window, packagePath);
    EXPECT_TRUE(boxTexts.empty()) << boxTexts.front();
    // The caption gains the package's label and build text after a suffix separator.
    EXPECT_EQ(window.windowTitle(), caption + " - Test firmware 9.8.7 (made 2026-12-17)");

    TForm4 versions;
    versions.showVersions("Version");
    QStringList lines;
    for (int i = 0; i < versions.ListBox1->count(); ++i)
        lines << versions.ListBox1->item(i)->text();
    // The version window lists the package line and its signer's key id first. The device lines
    // follow.
    EXPECT_EQ(lines.mid(0, 2),
              (QStringList{"Firmware package - Test firmware 9.8.7 (made 2026-12-17)",
                           "Signed by " + QString::fromStdString(package::keyIdText(
                                              pack::keyIdOf(signer->publicPoint())))}));
    EXPECT_TRUE(lines.contains("24HJ64 - TLV_R0x[16PIN] - CAN   [Code:04]")) << lines.join("\n");

    // The click runs the whole update, so the panel already reads Program OK on return.
    window.Button1->click();
    EXPECT_EQ(window.StatusBar1->panelText(1), "Program OK");
    const auto expected = plainProgram(imageInSlot(content, 0, packageColumn), scrambleKey());
    const auto memory = device.programMemory();
    ASSERT_GE(memory.size(), expected.size());
    // The first eight bytes are left out of the comparison; everything after them must match the
    // plain image programmed from slot 0.
    EXPECT_TRUE(std::equal(expected.begin() + 8, expected.end(), memory.begin() + 8));
}

TEST_F(WindowFirmware, ARefusedDropShowsTheFileAndTheReasonAndKeepsTheFirmware) {
    TForm5 window(editionTextB);
    TForm1 hidden(editionTextB, false);
    window.show();
    drop(window, packagePath);
    // Taken after the good drop, so it already names the first package.
    const QString named = window.windowTitle();

    const std::string damaged = files.path() + "/damaged.kvfw";
    auto bytes = signedPackage(content, *signer);
    // Flipping the lowest bit of the middle byte breaks the signature check without changing the
    // file's size.
    bytes[bytes.size() / 2] ^= 1;
    writeFile(damaged, bytes);
    drop(window, damaged);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find(damaged), std::string::npos) << boxTexts[0];
    EXPECT_NE(boxTexts[0].find("its signature does not match its contents"), std::string::npos)
        << boxTexts[0];
    EXPECT_EQ(window.windowTitle(), named);
    // The refused drop leaves the earlier package in use.
    EXPECT_EQ(package::firmwareInUseLabel(), "Test firmware 9.8.7");
}

// A package named at start and refused leaves the reason in the status and START
// holding, until a package is dropped: the build's own firmware is never programmed in
// its place without a word.
TEST_F(WindowFirmware, ARefusedPackageAtStartHoldsStartUntilAPackageIsDropped) {
    // This device gets no identity script. The check that it received no frames shows START never
    // reached it.
    sim::SimulatedDevice device(sim::SimConfig{});
    ASSERT_EQ(device.start(packageComNumber), sim::StartResult::Ok);
    saveSetting(Edition::B, std::to_string(packageComNumber - 1));
    const std::string damaged = files.path() + "/damaged.kvfw";
    auto bytes = signedPackage(content, *signer);
    bytes[bytes.size() / 2] ^= 1;
    writeFile(damaged, bytes);
    // The refusal at start shows its box before any window exists.
    forms::openFirmwareAtStart(damaged, "Kestrovan");
    ASSERT_EQ(boxTexts.size(), 1u);

    TForm5 window(editionTextB);
    TForm1 hidden(editionTextB, false);
    window.show();
    const std::string refusal =
        "Firmware package refused: its signature does not match its contents";
    EXPECT_TRUE(window.StatusBar1->panelText(1).toStdString().starts_with(refusal))
        << window.StatusBar1->panelText(1).toStdString();
    // START refuses again: it sends nothing and shows a second box with the same refusal, which
    // also stays in panel 1.
    window.Button1->click();
    EXPECT_EQ(device.status().framesReceived, 0u);
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_TRUE(boxTexts[1].starts_with(refusal)) << boxTexts[1];
    EXPECT_TRUE(window.StatusBar1->panelText(1).toStdString().starts_with(refusal));

    // A good drop clears the status and lifts the start refusal.
    drop(window, packagePath);
    EXPECT_EQ(window.StatusBar1->panelText(1), "");
    EXPECT_FALSE(forms::startRefusal());
}

// A second start of the real program, given the package while this test's window holds
// the single-instance guard, hands the file over and ends at once.
class WindowHandOver : public WindowFirmware {
  protected:
    // Runs the built program as a child process with the package path, pointed at the same runtime
    // directory, on the offscreen platform. It must exit with 0 and never print Already in
    // progress.
    void handOver(const std::string& path) {
        ChildProcess second(
            kestrovanProgram(), {path},
            {{"KESTROVAN_RUNTIME_DIR", runtime.path()}, {"QT_QPA_PLATFORM", "offscreen"}});
        EXPECT_EQ(second.wait(), 0) << second.standardError();
        EXPECT_EQ(second.standardError().find("Already in progress"), std::string::npos)
            << second.standardError();
    }

    // Members are built in declaration order. The runtime directory exists before runtimeDir
    // points the environment at it and before guard takes the single-instance name in this
    // process.
    TempDir runtime;
    ScopedEnv runtimeDir{"KESTROVAN_RUNTIME_DIR", runtime.path()};
    platform::InstanceGuard guard{windowGuardName};
};

TEST_F(WindowHandOver, AnIdleWindowOpensTheHandedPackageAsIfDropped) {
    ASSERT_EQ(guard.state(), platform::InstanceState::acquired);
    TForm5 window(editionTextB);
    TForm1 hidden(editionTextB, false);
    ui::HandOverReceiver receiver(window, windowGuardName);
    window.show();
    const QString caption = window.windowTitle();
    // The hand-over arrives as an event, so the loop runs events in 50 ms waits until the caption
    // changes or 20 seconds pass.
    handOver(packagePath);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window.windowTitle() == caption && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(window.windowTitle(), caption + " - Test firmware 9.8.7 (made 2026-12-17)");
    EXPECT_TRUE(boxTexts.empty()) << boxTexts.front();
}

// A box during the update would hold the update's waits: the word comes once it ended.
TEST_F(WindowHandOver, AWindowThatProgramsSaysSoOnceTheUpdateEndsAndKeepsItsFirmware) {
    // handOver returns once the child exits. The update the click runs next is where the handed
    // file arrives, as the box text checked below shows.
    const auto pic26k80 = deviceAnswering(0x48, 24, 0x81);
    TForm5 window(editionTextB);
    TForm1 hidden(editionTextB, false);
    ui::HandOverReceiver receiver(window, windowGuardName);
    window.show();
    const QString caption = window.windowTitle();
    handOver(packagePath);

    window.Button1->click();
    EXPECT_EQ(window.StatusBar1->panelText(1), "Program OK");
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find(packagePath + " arrived while an update was running and was not "
                                             "opened. The update has ended"),
              std::string::npos)
        << boxTexts[0];
    // The handed package was never opened: the caption is unchanged and no package is in use.
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_EQ(package::firmwarePackageInUse(), nullptr);
}

} // namespace
} // namespace kv::test
