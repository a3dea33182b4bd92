/*
 * Opens firmware packages chosen from the windows, keeping in two file-level variables the refusal
 * of the package named at start and the reason of the last refusal. openFirmwareAtStart goes
 * through openFirmwareForWindows and then builds its refusal from lastRefusal, so that variable
 * must be set before a refusal returns. Any later successful open clears the start refusal, and
 * captionNamingFirmware reads the package in use for a window's caption.
 */
#include "forms/firmware_opening.h"

#include "firmware_package/firmware_in_use.h"
#include "firmware_package/made_at.h"
#include "forms/latin1_text.h"
#include "platform/message_box.h"

namespace kv::forms {
namespace {

// Set only by openFirmwareAtStart and reset by any successful open, so a package used later lifts
// the hold on START.
std::optional<std::string> refusedAtStart;
std::string lastRefusal;

} // namespace

bool openFirmwareForWindows(const std::string& path, const std::string& boxCaption) {
    const package::OpenedPackage opened = package::useFirmwarePackageFile(path);
    if (opened.fault == package::PackageFault::none) {
        refusedAtStart.reset();
        return true;
    }
    // Stored before the box is shown, so openFirmwareAtStart can build its status text from it
    // after a false return.
    lastRefusal = opened.reason;
    // The message is built in UTF-8 and converted, so characters of the path or reason outside
    // Latin-1 show as '?'.
    platform::showMessageBox(latin1OfUtf8("The firmware package " + path +
                                          " cannot be used: " + opened.reason +
                                          ". The firmware loaded before stays in use."),
                             boxCaption, platform::mbOk);
    return false;
}

void openFirmwareAtStart(const std::string& path, const std::string& boxCaption) {
    if (!openFirmwareForWindows(path, boxCaption))
        refusedAtStart = latin1OfUtf8("Firmware package refused: " + lastRefusal);
}

std::optional<std::string> startRefusal() {
    return refusedAtStart;
}

void tellFirmwareArrivedDuringRun(const std::string& path, const std::string& boxCaption) {
    platform::showMessageBox(latin1OfUtf8("The firmware package " + path +
                                          " arrived while an update was running and was not "
                                          "opened. The update has ended: drop or open the package "
                                          "again to use it."),
                             boxCaption, platform::mbOk);
}

// With no package in use the caption comes back unchanged; otherwise the Latin-1 label and the
// made text are appended after " - ".
std::string captionNamingFirmware(const std::string& caption) {
    const package::OpenedPackage* package = package::firmwarePackageInUse();
    if (!package)
        return caption;
    return caption + " - " + latin1OfUtf8(package::firmwareInUseLabel()) + " (made " +
           package::madeOnText(package->content.madeAt) + ")";
}

} // namespace kv::forms
