#pragma once
// The session manager asks each program before a log-off or shutdown; while the system
// is held (a device is being written, platform/system_hold.h) the answer is no.
class QGuiApplication;

namespace kv::ui {

void refuseSessionEndWhileHeld(QGuiApplication& application);

} // namespace kv::ui
