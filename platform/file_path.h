#pragma once
// Kestrovan carries every path as UTF-8 text. The standard library reads a plain string
// path in the system's code page on Windows, where a folder named "Mise à jour" or
// "更新" would be another folder or none: every path goes through these, which read and
// write UTF-8 on every system and open files through the wide calls on Windows.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

std::filesystem::path filePath(std::string_view utf8);
std::string utf8Text(const std::filesystem::path& path);
// The path from the current folder, for a process whose current folder is another; the
// path itself when that cannot be told.
std::string absolutePath(const std::string& utf8Path);

// std::fopen of a UTF-8 path; null (errno set) when it cannot be opened.
std::FILE* openFile(const std::string& utf8Path, const char* mode);

// The program's arguments as UTF-8, the program's own name first: argv on POSIX, the
// UTF-16 command line on Windows (argv there is in the ANSI code page, where a
// character outside it is already lost).
std::vector<std::string> programArguments(int argc, char** argv);

} // namespace kv::platform
