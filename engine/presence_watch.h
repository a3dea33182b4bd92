#pragma once
// After a verdict a bench must know when the device has left its port before the port
// may program again. The watch polls the bootloader as the search does, without
// programming anything, and ends at the first poll that goes unanswered or when the
// port itself vanishes. A port that cannot be opened for now (another program holds it,
// a brief failure) says nothing about the device: the watch tries it again.
#include <functional>

namespace kv {

struct PresenceEnd {
    enum class Reason { noAnswer, portVanished, stopped };
    Reason reason = Reason::stopped;
    // Polls the device answered before the end.
    int answered = 0;
};

// Watches the port of engine.portIndex with the active edition's poll byte, one poll
// (or one attempt to open the port) every pauseMs, until the device is gone or a stop is
// requested. eachRound is called after every poll or attempt (with the polls answered so
// far), so a front-end can show that the watch is alive.
PresenceEnd watchPresence(int pauseMs, const std::function<void(int answered)>& eachRound);

} // namespace kv
