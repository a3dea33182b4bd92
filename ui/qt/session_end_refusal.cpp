/*
 * Hooks the application's commit-data request. When the system is held and the session manager
 * allows interaction, the log-off or shutdown is cancelled; otherwise nothing is done.
 */
#include "ui/qt/session_end_refusal.h"

#include "platform/system_hold.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace kv::ui {

void refuseSessionEndWhileHeld(QGuiApplication& application) {
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [](QSessionManager& manager) {
                         if (platform::systemHeld() && manager.allowsInteraction())
                             manager.cancel();
                     });
}

} // namespace kv::ui
