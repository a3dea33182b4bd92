/*
 * Every message box goes through one replaceable function pointer, which by default prints to
 * standard error. A null hook puts the default back, so showMessageBox never calls null.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace kv::platform {
namespace {
MessageBoxHook currentBoxHook = &messageBoxToStandardError;
}

void setMessageBoxHook(MessageBoxHook hook) {
    currentBoxHook = hook ? hook : &messageBoxToStandardError;
}

int showMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return currentBoxHook(text, caption, flags);
}

int messageBoxToStandardError(const std::string& text, const std::string& caption, unsigned) {
    if (caption.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // The flags are ignored, and answering idOk at once means no caller waits.
    return idOk;
}

} // namespace kv::platform
