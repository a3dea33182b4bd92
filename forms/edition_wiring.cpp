/*
 * Makes an edition's windows through a WindowMaker in a fixed order and ties the port dialog to
 * whichever form is the main window. That is edition B's or C's form when the edition is B or C,
 * otherwise edition A's, which alone also receives the version window.
 */
#include "forms/edition_wiring.h"

#include "engine/device_search.h"

namespace kv::forms {
namespace {

// The dialog opens a confirmed port through ensurePortOpen and asks the main form's RunTracker
// whether a run is going; the tracker's run-ended action applies a choice held back during a run.
// Both lambdas capture references, so each form must stay alive while the other can call them.
void wirePortDialog(EditionForm& mainForm, PortDialogForm& dialog) {
    dialog.setPortChangedAction(&kv::ensurePortOpen);
    dialog.setRunInProgressCheck([&mainForm] { return mainForm.runs().running(); });
    mainForm.runs().setRunEndedAction([&dialog] { dialog.applyPendingPortChoice(); });
}

} // namespace

void makeEditionWindows(WindowMaker& maker, Edition edition, std::string_view editionText) {
    // B and C are made before A, so for edition B or C their window is made first and is the main
    // window.
    EditionBForm* editionB = edition == Edition::B ? &maker.makeEditionB(editionText) : nullptr;
    EditionCForm* editionC = edition == Edition::C ? &maker.makeEditionC(editionText) : nullptr;
    EditionAForm& editionA = maker.makeEditionA(editionText, edition == Edition::A);
    maker.makeInfoWindow();
    PortDialogForm& portDialog = maker.makePortDialog();
    VersionForm& version = maker.makeVersionWindow();
    if (editionB) {
        wirePortDialog(*editionB, portDialog);
        editionB->setPortDialog(&portDialog);
    } else if (editionC) {
        wirePortDialog(*editionC, portDialog);
        editionC->setPortDialog(&portDialog);
    } else {
        wirePortDialog(editionA, portDialog);
        editionA.setCompanions(&portDialog, &version);
    }
}

} // namespace kv::forms
