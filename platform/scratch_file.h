#pragma once
// Files for data too large to keep in memory for a while (an export on its way, the
// sorted runs of a large one): nobody else sees them, and they leave with the process
// however it ends, so a killed export never litters the temporary folder.
#include <cstdio>
#include <memory>

namespace kv::platform {

struct ScratchFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScratchFile = std::unique_ptr<std::FILE, ScratchFileCloser>;

// A new empty file in the system's temporary folder, open for writing and reading back
// in binary, that only this user may open and that the system removes once it is
// closed; empty when it could not be made.
ScratchFile openScratchFile();

} // namespace kv::platform
