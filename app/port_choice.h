#pragma once
// Applies the port the user confirms in the port-choice dialog. A new port takes effect
// at once (the port index changes and the port-changed action opens it), except while a
// run is in progress: the engine reads the port index during the run, and switching it
// then would break the run or close the port the run is using. Such a choice waits until
// the window calls applyPendingChoice when the run has ended; a later choice replaces it.
#include <cstdint>
#include <functional>
#include <optional>

namespace kv {

class PortChoice {
  public:
    // portIndex is the engine's chosen port, which this object changes.
    explicit PortChoice(std::int16_t& portIndex);

    // Runs after the port index changed (the window opens the new port with it); by
    // default nothing.
    void setPortChangedAction(std::function<void()> action);
    // Tells whether a run is in progress; by default never.
    void setRunInProgressCheck(std::function<bool()> check);

    // The port the user chose last: the waiting choice, else the port index.
    std::int16_t chosenPortIndex() const;
    bool hasPendingChoice() const { return pending_.has_value(); }

    // The user confirmed newIndex. Outside a run it is applied when it differs from the
    // port index; during a run it waits, or withdraws the waiting choice when it is the
    // port the run uses.
    void choose(std::int16_t newIndex);
    // Applies a choice made during the run that has just ended; nothing when none waits.
    void applyPendingChoice();

  private:
    void apply(std::int16_t newIndex);

    std::int16_t& portIndex_;
    std::optional<std::int16_t> pending_;
    std::function<void()> portChanged_;
    std::function<bool()> runInProgress_;
};

} // namespace kv
