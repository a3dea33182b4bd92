#pragma once
// A firmware package opened from the windows: named on the command line (FILE.kvfw, or
// --firmware FILE) or dropped on an edition's window while no update runs. A package
// that passes every check is used from then on; one that fails shows a message box with
// the file and the reason, and the firmware in use stays.
#include <optional>
#include <string>

namespace kv::forms {

// Whether the package is in use now; a refusal's box has boxCaption as its caption.
bool openFirmwareForWindows(const std::string& path, const std::string& boxCaption);

// The package named on the command line: as openFirmwareForWindows, and a refusal is
// kept (startRefusal) until a package is used.
void openFirmwareAtStart(const std::string& path, const std::string& boxCaption);

// Why the package named at start was refused, while no package has been used since: the
// window shows it in its status, and START programs nothing, rather than the build's own
// firmware in place of the package the user chose.
std::optional<std::string> startRefusal();

// The box for a package dropped or handed over while an update ran, shown once it ended.
void tellFirmwareArrivedDuringRun(const std::string& path, const std::string& boxCaption);

// "<caption> - <package name> <release> (made YYYY-MM-DD)" while a package is in use,
// else the caption.
std::string captionNamingFirmware(const std::string& caption);

} // namespace kv::forms
