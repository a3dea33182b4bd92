#pragma once
// kestrovan --headless --events --until-gone: after a verdict the station must know
// when the device has left its port before the port may program again. This watch
// polls the bootloader as the search does, without programming anything, and ends at
// the first poll that goes unanswered (or when the port cannot be used any more).
#include "app/event_stream.h"

namespace kv {

// Polls the port of engine.portIndex with the active edition's poll byte every
// pauseMs; writes a "gone" event and returns 0 when the device is gone, 1 when the
// user stopped the watch.
int watchUntilGone(EventStream& stream, int pauseMs = 250);

} // namespace kv
