/*
 * Common base of the three edition windows. The constructor registers the form as its edition's
 * status view and, when it owns the port, as the receiver of handed files; the destructor undoes
 * both. runs_, built on the window and this form, gates starting, closing and work deferred until
 * a run ends. startHeld and fileDropped consult startRefusal, and showCaption keeps caption_ so
 * the firmware's name can be redrawn after a new file is opened.
 */
#include "forms/edition_form.h"

#include "app/saved_port.h"
#include "engine/engine_state.h"
#include "engine/selected_image.h"
#include "forms/firmware_opening.h"
#include "forms/handed_file.h"
#include "platform/message_box.h"

namespace kv::forms {

EditionForm::EditionForm(WindowSurface& window, Edition edition, bool ownsPort)
    : window_(window), runs_(window, *this), edition_(edition), ownsPort_(ownsPort) {
    registerStatusView(editionWindowOf(edition), *this);
    if (ownsPort_)
        setHandedFileReceiver(this);
    // Only a port owner shows the refusal, so a hidden edition A window writes nothing to its
    // status bar.
    if (const auto refusal = startRefusal(); refusal && ownsPort_)
        statusBar().setPanelText(kv::engine.panelStatus, *refusal);
}

EditionForm::~EditionForm() {
    if (ownsPort_)
        setHandedFileReceiver(nullptr);
    unregisterStatusView(*this);
}

bool EditionForm::closing() {
    // runs_ gets two actions: Button2Click to stop a run, and FormClose to close the port and
    // save.
    return runs_.allowClose([this] { Button2Click(); }, [this] { FormClose(); });
}

StatusBarControl& EditionForm::statusBar() {
    return window_.statusBar("StatusBar1");
}

// A box during the update would hold the engine's waits, which the message loop serves,
// and with them the device: the word waits until the update has ended.
void EditionForm::fileDropped(std::string_view path) {
    if (runs_.running()) {
        runs_.afterRun(
            [this, file = std::string(path)] { tellFirmwareArrivedDuringRun(file, caption_); });
        return;
    }
    // Taken before opening the file, so the status panel is cleared only if a refusal had been
    // showing.
    const bool refusedBefore = startRefusal().has_value();
    if (!openFirmwareForWindows(std::string(path), caption_))
        return;
    if (refusedBefore)
        statusBar().setPanelText(kv::engine.panelStatus, "");
    kv::buildCatalogueForEngine();
    showCaption(caption_);
}

bool EditionForm::startHeld() {
    const auto refusal = startRefusal();
    if (!refusal)
        return false;
    statusBar().setPanelText(kv::engine.panelStatus, *refusal);
    // The message box repeats the refusal with the explanation, titled with the plain caption.
    platform::showMessageBox(*refusal + ". START programs nothing until a firmware package this "
                                        "Kestrovan takes is dropped on the window or opened.",
                             caption_, platform::mbOk);
    return true;
}

void EditionForm::showCaption(std::string caption) {
    caption_ = std::move(caption);
    // caption_ keeps the caption without the firmware's name, so repeated calls, as after a new
    // file, do not add the name twice.
    window_.setWindowCaption(captionNamingFirmware(caption_));
}

void EditionForm::FormClose() {
    if (ownsPort_)
        closePortAndSave(edition_);
}

} // namespace kv::forms
