#pragma once
// Holding the system while a device is written: shutdown, log-off and sleep wait for
// the verdict where the system lets a program ask for that.
//
// Linux: a logind inhibitor ("shutdown:sleep", mode "block", who "Kestrovan") taken over
// the system D-Bus; the hold is the inhibitor's file descriptor. Windows: the system is
// kept awake (SetThreadExecutionState) and the window set with setHoldWindow carries
// the hold's reason as its shutdown block reason; the windows refuse the session's end
// while systemHeld() is true.
//
// One hold per process: a station that writes to many ports holds once, its reason
// naming every port being written. Failing to hold never stops a write.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::platform {

enum class HoldStatus {
    held,        // the system waits for releaseSystem()
    unavailable, // no system bus, no logind, or the system refused: the write goes on
};

struct HoldResult {
    HoldStatus status = HoldStatus::held;
    // Why the system is not held, for the one line that says so.
    std::string detail;
};

// Takes the hold, or changes its reason when already held.
HoldResult holdSystem(std::string_view why);
// Gives the hold back; nothing when none is taken.
void releaseSystem();
// True between a holdSystem that held and the next releaseSystem.
bool systemHeld();

// Windows: the top-level window whose shutdown block reason shows the hold (0: none).
// Ignored elsewhere.
void setHoldWindow(std::uintptr_t window);

} // namespace kv::platform
