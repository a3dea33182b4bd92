#pragma once
// Ties an edition's forms to each other, the same for every renderer: the main form
// (edition B's or C's when the edition has one, else edition A's) owns the engine's
// runs; a port confirmed in the dialog is opened at once, or, during a run of the main
// form, when that run has ended; edition A's form opens the dialog and the version
// window itself.
#include "forms/edition_a_form.h"
#include "forms/edition_b_form.h"
#include "forms/edition_c_form.h"
#include "forms/port_dialog_form.h"
#include "forms/version_form.h"

namespace kv::forms {

struct EditionForms {
    EditionBForm* editionB;
    EditionCForm* editionC;
    EditionAForm& editionA;
    PortDialogForm& portDialog;
    VersionForm& version;
};

void wireEditionForms(const EditionForms& forms);

} // namespace kv::forms
