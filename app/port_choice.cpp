/*
 * Applies a port choice at once outside a run and holds it during one until applyPendingChoice.
 * apply writes the engine's port index, then runs the port-changed action.
 */
#include "app/port_choice.h"

namespace kv {

PortChoice::PortChoice(std::int16_t& portIndex)
    : portIndex_(portIndex), portChanged_([] {}), runInProgress_([] { return false; }) {}

void PortChoice::setPortChangedAction(std::function<void()> action) {
    // An empty function resets to the default, so portChanged_ can never be an empty
    // std::function.
    portChanged_ = action ? std::move(action) : [] {};
}

void PortChoice::setRunInProgressCheck(std::function<bool()> check) {
    runInProgress_ = check ? std::move(check) : [] { return false; };
}

std::int16_t PortChoice::chosenPortIndex() const {
    return pending_.value_or(portIndex_);
}

void PortChoice::choose(std::int16_t newIndex) {
    if (!runInProgress_()) {
        // Outside a run any waiting choice is dropped first, even when newIndex equals the port
        // index.
        pending_.reset();
        if (newIndex != portIndex_)
            apply(newIndex);
        return;
    }
    // Choosing the port the run uses again withdraws a waiting choice.
    if (newIndex == portIndex_)
        pending_.reset();
    else
        pending_ = newIndex;
}

void PortChoice::applyPendingChoice() {
    if (!pending_)
        return;
    const std::int16_t newIndex = *pending_;
    // The waiting choice is cleared before apply, so the port-changed action already sees none
    // pending.
    pending_.reset();
    if (newIndex != portIndex_)
        apply(newIndex);
}

void PortChoice::apply(std::int16_t newIndex) {
    portIndex_ = newIndex;
    portChanged_();
}

} // namespace kv
