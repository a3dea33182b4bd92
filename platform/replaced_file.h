#pragma once
// A file replaced whole (a report page): readers see the old file or the new one, never
// a part, and a link planted where the new bytes are first written is never followed.
#include <string>
#include <string_view>

namespace kv::platform {

// Writes contents to a new file of a unique name beside path (made only if no file or
// link has that name), with the old file's permissions where there was one, puts it on
// the disk, renames it over path and puts the folder's entry on the disk. false with why
// (the system's reason) otherwise; the new file is then gone and path as it was.
bool replaceFile(const std::string& path, std::string_view contents, std::string& why);

} // namespace kv::platform
