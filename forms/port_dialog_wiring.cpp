/*
 * Connects the port dialog to a main window's RunTracker, so a port chosen during a run is applied
 * when that run ends.
 */
#include "forms/port_dialog_wiring.h"

#include "engine/device_search.h"

namespace kv::forms {

void wirePortDialog(EditionForm& mainWindow, PortDialogForm& dialog) {
    dialog.setPortChangedAction(&kv::ensurePortOpen);
    dialog.setRunInProgressCheck([&mainWindow] { return mainWindow.runs().running(); });
    mainWindow.runs().setRunEndedAction([&dialog] { dialog.applyPendingPortChoice(); });
}

} // namespace kv::forms
