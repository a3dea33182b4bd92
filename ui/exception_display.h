#pragma once
// The application's exception display, for an exception that escapes window creation or
// an event handler: its message in the application's message box. An exception that is
// not a standard one shows as one with an empty message.
#include <exception>

namespace kv::ui {

void showException(const std::exception_ptr& caught);

} // namespace kv::ui
