#include "platform/message_box.h"

namespace kv::platform {

// Without a window toolkit POSIX has no message box of the system's; the text stays on
// standard error.
void showMessageBoxesWhereStandardErrorIsUnseen() {}

} // namespace kv::platform
