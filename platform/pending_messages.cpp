#include "platform/pending_messages.h"

namespace kv::platform {
namespace {
PendingMessagesHook currentHook = nullptr;
}

void setPendingMessagesHook(PendingMessagesHook hook) { currentHook = hook; }

void processPendingMessages() {
    if (currentHook)
        currentHook();
}

} // namespace kv::platform
