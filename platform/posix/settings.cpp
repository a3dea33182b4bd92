/*
 * Keeps named string values in one INI file per key below settingsRoot(). locateKey turns a
 * backslash key path into a folder and a file, readLines loads that file whole, and valueOf
 * matches a line to a value name without regard to ASCII letter case. A read returns the first
 * matching line's text, and only when isValidText accepts it. A write checks the path, name and
 * text, creates the folders, rebuilds every line with the value put in place of its first match,
 * and swaps the new content in with replaceFile, so a failed write leaves the old file untouched.
 */
#include "platform/settings.h"

#include "platform/config_home.h"
#include "platform/posix/write_all.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv::platform {
namespace {

// The key's folder (below the root) and file, or nothing for a path that could
// leave the root or names no key.
struct KeyLocation {
    std::string folder;
    std::string file;
};

// Splits on backslashes and skips empty parts, so "Software\TRV\Kestrovan\" gives three parts, the
// folder root/Software/TRV and the file root/Software/TRV/Kestrovan.ini. The loop runs until start
// passes size so that the part after the last backslash is seen too.
std::optional<KeyLocation> locateKey(std::string_view keyPath) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        const std::string_view part = keyPath.substr(start, end - start);
        // A "." or ".." part, or one holding '/' or NUL, could name a path outside the root, so
        // the whole key is refused rather than that part dropped.
        if (part == "." || part == ".." ||
            part.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
            return std::nullopt;
        if (!part.empty())
            parts.emplace_back(part);
        start = end + 1;
    }
    if (parts.empty())
        return std::nullopt;
    KeyLocation location{settingsRoot(), {}};
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        location.folder += "/" + parts[i];
    location.file = location.folder + "/" + parts.back() + ".ini";
    return location;
}

// A name holding '=' or a line break could not be told apart from its text in a "name=text" line.
bool isValueName(std::string_view name) {
    return !name.empty() &&
           name.find_first_of(std::string_view("=\n\r\0", 4)) == std::string_view::npos;
}

// Folds only A to Z, so bytes above 0x7F must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Bytes that follow a UTF-8 lead byte and the bits the lead byte carries; follow -1
// for a byte that cannot start a character.
struct Utf8Lead {
    int follow;
    std::uint32_t bits;
};

// 0xC0 and 0xC1 are left out because they could only start an overlong two-byte form, and leads
// from 0xF5 up would reach past U+10FFFF.
Utf8Lead utf8Lead(unsigned char lead) {
    if (lead < 0x80)
        return {0, lead};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, lead & 0x1Fu};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {2, lead & 0x0Fu};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {3, lead & 0x07u};
    return {-1, 0};
}

bool isValidText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto [follow, bits] = utf8Lead(static_cast<unsigned char>(text[i]));
        // i + follow must still lie inside text, or the character is cut off at the end.
        if (text[i] == '\0' || follow < 0 || i + follow >= text.size())
            return false;
        std::uint32_t code = bits;
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // For "é", bytes C3 A9: the lead gives follow 1 and bits 0x03, then (0x03 << 6) | 0x29
            // = 0xE9.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not text either.
        if ((follow == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (follow == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// The lines of a key's file; nothing when it exists but cannot be read, so a write
// never replaces values it could not see.
std::optional<std::vector<std::string>> readLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Only a file that does not exist counts as an empty key; one that exists but cannot be opened
    // gives nothing.
    if (!in) {
        struct stat info {};
        if (stat(file.c_str(), &info) != 0 && errno == ENOENT)
            return std::vector<std::string>{};
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Lines ending in CRLF read the same as LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    if (in.bad())
        return std::nullopt;
    return lines;
}

// The value's text when line is "name=text" for this name.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name) {
    // Splits at the first '=', so the text itself may hold '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !sameName(line.substr(0, equals), name))
        return std::nullopt;
    return line.substr(equals + 1);
}

bool makeFolders(const std::string& path) {
    // Starts at index 1 so a leading '/' makes no empty prefix; for "/a/b" it makes "/a", then the
    // whole path. A folder that already exists is no error, so the final stat decides whether the
    // path is usable.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool replaceFile(const std::string& file, const std::string& content) {
    // The temporary name sits in the same folder as file, so the rename stays on one file system
    // and replaces file in one step.
    std::string temporary = file + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // fsync before the rename puts the new bytes on the disk before the name points at them; on
    // any failure the temporary file is removed and file stays as it was.
    const bool written = writeAll(fd, content) && fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && rename(temporary.c_str(), file.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace

std::string settingsRoot() {
    if (const char* dir = std::getenv("KESTROVAN_SETTINGS_DIR"); dir && *dir)
        return dir;
    return configHome() + "/kestrovan/registry";
}

std::string readStringValue(std::string_view keyPath, std::string_view name) {
    // Only the first line whose name matches counts; invalid bytes there give empty rather than a
    // later match, and it is the same line a write replaces.
    const auto location = locateKey(keyPath);
    if (!location || !isValueName(name))
        return {};
    const auto lines = readLines(location->file);
    if (!lines)
        return {};
    for (const auto& line : *lines) {
        if (const auto text = valueOf(line, name))
            return isValidText(*text) ? std::string(*text) : std::string();
    }
    return {};
}

bool writeStringValue(std::string_view keyPath, std::string_view name, std::string_view text) {
    const auto location = locateKey(keyPath);
    if (!location || !isValueName(name) ||
        text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos)
        return false;
    // The folders must exist before replaceFile can make its temporary file in them.
    if (!makeFolders(location->folder))
        return false;
    // A file that exists but cannot be read stops the write, so its other values are not lost.
    const auto lines = readLines(location->file);
    if (!lines)
        return false;
    std::ostringstream content;
    bool stored = false;
    // Other lines keep their order; the first match is replaced where it stood, spelled with name
    // as given now, and later matches are dropped. With no match the value goes at the end.
    for (const auto& line : *lines) {
        if (!valueOf(line, name)) {
            content << line << '\n';
        } else if (!stored) {
            content << name << '=' << text << '\n';
            stored = true;
        }
    }
    if (!stored)
        content << name << '=' << text << '\n';
    return replaceFile(location->file, content.str());
}

} // namespace kv::platform
