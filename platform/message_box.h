#pragma once
// The application's message box. The windowed program installs a real box; without a
// display, in headless runs and in tests the default prints to standard error and
// answers OK at once, so nothing can block.
#include <string>

namespace kv::platform {

constexpr unsigned mbOk = 0x0;
constexpr unsigned mbTopmost = 0x40000;
constexpr int idOk = 1;

using MessageBoxHook = int (*)(const std::string& text, const std::string& caption, unsigned flags);

void setMessageBoxHook(MessageBoxHook hook);
int showMessageBox(const std::string& text, const std::string& caption, unsigned flags);
int messageBoxToStandardError(const std::string& text, const std::string& caption, unsigned flags);

} // namespace kv::platform
