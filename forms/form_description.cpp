/*
 * Looks up a form's control by exact name, returning the first match or null.
 */
#include "forms/form_description.h"

namespace kv::forms {

const ControlDescription* FormDescription::find(std::string_view controlName) const {
    for (const ControlDescription& control : controls) {
        if (control.name == controlName)
            return &control;
    }
    return nullptr;
}

} // namespace kv::forms
