#pragma once
// The firmware package a run without a window programs (--firmware FILE with
// --headless, --events or --station), and the description --firmware-info prints. A
// package that fails a check ends the program before any port is opened.
#include "firmware_package/package_opening.h"

#include <cstdio>
#include <optional>
#include <string>

namespace kv {

// Uses the package when it passes every check, and (for a station's worker) when the
// SHA-256 of its signed part is expectedSignedSha256, and returns nothing; else the
// reason, which refusalText puts in words with the file's name.
std::optional<std::string>
useFirmwareFromCommandLine(const std::string& path,
                           const std::optional<std::string>& expectedSignedSha256);

// The package the command line names for the windows (FILE.kvfw or --firmware FILE).
std::optional<std::string> commandLineFirmwareFile();

// "kestrovan: FILE: REASON" for a refused package.
std::string refusalText(const std::string& path, const std::string& reason);
std::string refusalText(const std::string& path, const package::OpenedPackage& opened);

// --firmware-info FILE: what the package says of itself and whether this build would use
// it; 0 when it would, else 2 with the reason on errors.
int describeFirmwarePackage(const std::string& path, std::FILE* out, std::FILE* errors);

} // namespace kv
