/*
 * Drives the port dialog. Each showing refills two paired drop-down lists, the visible one with
 * friendly names and the hidden one with port names at the same positions, and selects the port
 * held by PortChoice. Button1 translates the selected position to a port, hands it to PortChoice
 * and closes; Button2 restores the selection of the chosen port and closes. The change action and
 * the run check are only passed through to PortChoice.
 */
#include "forms/port_dialog_form.h"

#include "engine/engine_state.h"

#include <utility>

namespace kv::forms {

// The choice starts from the engine's port index as it is when the dialog is constructed.
PortDialogForm::PortDialogForm(WindowSurface& window)
    : window_(window), choice_(kv::engine.portIndex) {}

void PortDialogForm::setPortChangedAction(std::function<void()> action) {
    choice_.setPortChangedAction(std::move(action));
}

void PortDialogForm::setRunInProgressCheck(std::function<bool()> check) {
    choice_.setRunInProgressCheck(std::move(check));
}

void PortDialogForm::applyPendingPortChoice() {
    choice_.applyPendingChoice();
}

void PortDialogForm::click(std::string_view control) {
    if (control == "Button1")
        Button1Click();
    else if (control == "Button2")
        Button2Click();
}

void PortDialogForm::shown() {
    FormShow();
}

void PortDialogForm::FormShow() {
    // The port lists are read again on every show, so the lists reflect the ports present at that
    // moment.
    kv::fillPortLists(lists_);
    ListControl& visible = window_.list("ComboBox1");
    ListControl& hidden = window_.list("ComboBox2");
    visible.clearItems();
    hidden.clearItems();
    for (std::size_t i = 0; i < lists_.portNames.size(); ++i) {
        visible.addItem(lists_.friendlyNames[i]);
        hidden.addItem(lists_.portNames[i]);
    }
    // During a run the port confirmed for after it is the one to show.
    selectBoth(kv::portToListIndex(lists_.portNames, choice_.chosenPortIndex()));
}

void PortDialogForm::Button1Click() {
    // The selection index refers to lists_ as filled at the last show.
    choice_.choose(kv::listIndexToPort(lists_.portNames, window_.list("ComboBox1").selection()));
    window_.closeWindow();
}

void PortDialogForm::Button2Click() {
    selectBoth(kv::portToListIndex(lists_.portNames, choice_.chosenPortIndex()));
    window_.closeWindow();
}

void PortDialogForm::selectBoth(int position) {
    window_.list("ComboBox1").select(position);
    window_.list("ComboBox2").select(position);
}

} // namespace kv::forms
