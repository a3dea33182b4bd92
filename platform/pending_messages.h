#pragma once
// Lets the front-end handle its pending events during the engine's waits.

namespace kv::platform {

using PendingMessagesHook = void (*)();

void setPendingMessagesHook(PendingMessagesHook hook);
void processPendingMessages();

} // namespace kv::platform
