#include "forms/firmware_opening.h"

#include "firmware_package/firmware_in_use.h"
#include "firmware_package/made_at.h"
#include "platform/message_box.h"

namespace kv::forms {
namespace {

// The form texts are Latin-1: a package's UTF-8 label shows its other characters as '?'.
std::string latin1Of(const std::string& utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            continue;
        }
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size())
            text += static_cast<char>(((lead & 0x03) << 6) | (utf8[i + 1] & 0x3F));
        else
            text += '?';
        i += length - 1;
    }
    return text;
}

std::optional<std::string> refusedAtStart;
std::string lastRefusal;

} // namespace

bool openFirmwareForWindows(const std::string& path, const std::string& boxCaption) {
    const package::OpenedPackage opened = package::useFirmwarePackageFile(path);
    if (opened.fault == package::PackageFault::none) {
        refusedAtStart.reset();
        return true;
    }
    lastRefusal = opened.reason;
    platform::showMessageBox(latin1Of("The firmware package " + path + " cannot be used: " +
                                      opened.reason + ". The firmware loaded before stays in use."),
                             boxCaption, platform::mbOk);
    return false;
}

void openFirmwareAtStart(const std::string& path, const std::string& boxCaption) {
    if (!openFirmwareForWindows(path, boxCaption))
        refusedAtStart = latin1Of("Firmware package refused: " + lastRefusal);
}

std::optional<std::string> startRefusal() {
    return refusedAtStart;
}

void tellFirmwareArrivedDuringRun(const std::string& path, const std::string& boxCaption) {
    platform::showMessageBox(latin1Of("The firmware package " + path +
                                      " arrived while an update was running and was not "
                                      "opened. The update has ended: drop or open the package "
                                      "again to use it."),
                             boxCaption, platform::mbOk);
}

std::string captionNamingFirmware(const std::string& caption) {
    const package::OpenedPackage* package = package::firmwarePackageInUse();
    if (!package)
        return caption;
    return caption + " - " + latin1Of(package::firmwareInUseLabel()) + " (made " +
           package::madeOnText(package->content.madeAt) + ")";
}

} // namespace kv::forms
