/*
 * processPendingMessages calls the installed hook, and does nothing while none is set or after
 * null.
 */
#include "platform/pending_messages.h"

namespace kv::platform {
namespace {
PendingMessagesHook currentPendingHook = nullptr;
}

void setPendingMessagesHook(PendingMessagesHook hook) { currentPendingHook = hook; }

void processPendingMessages() {
    if (currentPendingHook)
        currentPendingHook();
}

} // namespace kv::platform
