#include "forms/edition_wiring.h"

#include "engine/device_search.h"

namespace kv::forms {
namespace {

void wirePortDialog(EditionForm& mainForm, PortDialogForm& dialog) {
    dialog.setPortChangedAction(&kv::ensurePortOpen);
    dialog.setRunInProgressCheck([&mainForm] { return mainForm.runs().running(); });
    mainForm.runs().setRunEndedAction([&dialog] { dialog.applyPendingPortChoice(); });
}

} // namespace

void wireEditionForms(const EditionForms& forms) {
    if (forms.editionB) {
        wirePortDialog(*forms.editionB, forms.portDialog);
        forms.editionB->setPortDialog(&forms.portDialog);
    } else if (forms.editionC) {
        wirePortDialog(*forms.editionC, forms.portDialog);
        forms.editionC->setPortDialog(&forms.portDialog);
    } else {
        wirePortDialog(forms.editionA, forms.portDialog);
        forms.editionA.setCompanions(&forms.portDialog, &forms.version);
    }
}

} // namespace kv::forms
