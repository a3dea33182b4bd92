/*
 * Rethrows the caught exception to read what() and shows that text in an OK message box.
 */
#include "ui/exception_display.h"

#include "platform/message_box.h"

#include <string>

namespace kv::ui {

void showException(const std::exception_ptr& caught) {
    std::string message;
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    platform::showMessageBox(message, "", platform::mbOk);
}

} // namespace kv::ui
