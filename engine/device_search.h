#pragma once
// Finding a device: the engine opens the chosen port with its line settings and polls
// the bootloader once per 100 ms, up to 100 times, until it acknowledges.
#include "engine/controls.h"

#include <cstdint>

namespace kv {

// Results of searchDevice.
inline constexpr std::int16_t searchFound = 0;
inline constexpr std::int16_t searchPortUnusable = -1;
inline constexpr std::int16_t searchNotFound = -2;
inline constexpr std::int16_t searchStopped = -3;

inline constexpr int searchPollCount = 100;
inline constexpr int searchPollWaitMs = 100;

// The poll byte for the active edition: 0xC5 in edition B; otherwise by searchVariant
// 1 -> 0xC6, 2 -> 0xC5, anything else 0xC2.
std::uint8_t searchCommand();

// Opens the slot of portIndex unless that index was handled already (openPortIndex),
// closing the slot handled before when it is another one. Shows "Invalid Port Com"
// when the port cannot be used.
void ensurePortOpen();

// Opens the slot of portIndex with the engine's line settings, showing nothing; false
// when the port cannot be used (the slot's lastOsError says why).
bool openEngineLine();

// Whether a failure to open or use a port (an error number) means the port itself is no
// longer there, rather than held by another program or refused for a moment.
bool meansPortVanished(int osError);

// One poll as the search makes it: only on a line that has fallen quiet (stale bytes
// must never pass for an acknowledgement), the poll byte already in txFrame[0], then
// its reply within searchPollWaitMs.
struct PollStep {
    bool sent = false;
    std::int16_t reply = 0; // a waitReply result when sent
};
PollStep pollOnce();

// The whole search on the window that lent the two controls. On 0 the identification
// is in the engine state and the window stays busy for PrgMode.
std::int16_t searchDevice(ProgressControl& progress, StatusBarControl& statusBar);

} // namespace kv
