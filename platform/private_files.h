#pragma once
// The station's own files (daily logs, outboxes) say which board got which image and
// which server a bench's records go to: only their owner may read them, and a symbolic
// link planted where one of them belongs is never followed.
#include <string>

namespace kv::platform {

// Makes folder (and its parents) for its owner only, and narrows an existing one of
// this user to that; false with why.
bool makePrivateFolder(const std::string& folder, std::string& why);

// Creates the file at path for its owner only when it is missing, never through a
// symbolic link, and makes its name durable in its folder; false with why.
bool createPrivateFile(const std::string& path, std::string& why);

} // namespace kv::platform
