#include "platform/message_box.h"
#include "platform/win/wide_text.h"

#include <windows.h>

namespace kv::platform {
namespace {

int messageBoxOnScreen(const std::string& text, const std::string& caption, unsigned flags) {
    return MessageBoxW(nullptr, wideOf(text).c_str(), wideOf(caption).c_str(), flags);
}

// A GUI-subsystem program started from Explorer has no standard error at all; one
// started with its output redirected (a test, a script) has a file or a pipe there.
bool standardErrorIsSeen() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

} // namespace

void showMessageBoxesWhereStandardErrorIsUnseen() {
    if (!standardErrorIsSeen())
        setMessageBoxHook(&messageBoxOnScreen);
}

} // namespace kv::platform
