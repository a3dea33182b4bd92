/*
 * Fills and shows the version window's list. When a firmware package is in use, five lines come
 * first: the package's caption, its signer, its SHA-256 over two lines, and a blank line. Then
 * come the heading, the separator and one identification line per entry of the version list; that
 * list is chosen by whether the engine scrambles. The window's shown event clears the list before
 * filling it, so each showing rebuilds it. Only a click on "Button1" is handled, and it closes the
 * window.
 */
#include "forms/version_form.h"

#include "engine/engine_state.h"
#include "firmware_package/firmware_in_use.h"
#include "forms/firmware_opening.h"
#include "payload/version_list.h"

namespace kv::forms {

void VersionForm::showVersions(std::string_view caption) {
    window_.setWindowCaption(caption);
    window_.showWindow();
}

void VersionForm::addIdentLine(std::int32_t position, const char* deviceName,
                               std::uint8_t boardIndex, std::uint8_t prepCode) {
    window_.list("ListBox1")
        .addItem(kv::formatIdentLine(position, deviceName, boardIndex, prepCode));
}

void VersionForm::fillVersionList() {
    ListControl& list = window_.list("ListBox1");
    if (const package::OpenedPackage* package = package::firmwarePackageInUse()) {
        list.addItem(captionNamingFirmware("Firmware package"));
        list.addItem("Signed by " + package::keyIdText(package->signer));
        // The 64-digit hash is split after 32 digits. The second half is indented by eight spaces,
        // the width of "SHA-256 ", so the two halves line up.
        list.addItem("SHA-256 " + package->sha256.substr(0, 32));
        list.addItem("        " + package->sha256.substr(32));
        list.addItem("");
    }
    list.addItem(kv::versionListHeading);
    list.addItem(kv::versionListSeparator);
    // Counts from 0, so the nth entry gets position n-1.
    std::int32_t position = 0;
    for (const kv::VersionListEntry& entry : kv::versionListEntries(kv::engine.scrambleEnabled))
        addIdentLine(position++, entry.deviceName, entry.identification.boardIndex,
                     entry.identification.prepCode);
}

void VersionForm::FormShow() {
    // Without this clear, every showing would append a second copy of the list.
    window_.list("ListBox1").clearItems();
    fillVersionList();
}

void VersionForm::Button1Click() {
    window_.closeWindow();
}

void VersionForm::click(std::string_view control) {
    if (control == "Button1")
        Button1Click();
}

void VersionForm::shown() {
    FormShow();
}

} // namespace kv::forms
