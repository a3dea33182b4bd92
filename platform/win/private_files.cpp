#include "platform/private_files.h"

#include "platform/win/wide_text.h"

#include <filesystem>

namespace kv::platform {

// The user's local application data folder already admits its owner only, and what is
// made in it inherits that.
bool makePrivateFolder(const std::string& folder, std::string& why) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(wideOf(folder)), error);
    if (!error)
        return true;
    why = "cannot make the folder " + folder + ": " + error.message();
    return false;
}

bool createPrivateFile(const std::string&, std::string&) {
    return true;
}

} // namespace kv::platform
