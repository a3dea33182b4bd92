#include "engine/presence_watch.h"

#include "engine/device_search.h"
#include "engine/engine_state.h"
#include "engine/receive_path.h"
#include "serial/port_driver.h"

namespace kv {
namespace {

// Opens the port unless it is open and usable; false when it cannot be used now.
bool lineReady() {
    if (portCheck(engine.portIndex) >= 0 && !engine.linkLost)
        return true;
    engine.linkLost = 0;
    if (!openEngineLine())
        return false;
    engine.openPortIndex = engine.portIndex;
    startWatchingLine();
    return true;
}

int lastOsErrorOfPort() {
    const int index = engine.portIndex;
    return index >= 0 && index < static_cast<int>(portSlotCount) ? portTable[index].lastOsError : 0;
}

} // namespace

PresenceEnd watchPresence(int pauseMs, const std::function<void(int answered)>& eachRound) {
    engine.openPortIndex = -1;
    engine.linkLost = 0;
    engine.txFrame[0] = searchCommand();
    PresenceEnd end;
    for (;; eachRound(end.answered)) {
        if (engine.abortRequested)
            return end;
        if (!lineReady()) {
            if (meansPortVanished(lastOsErrorOfPort())) {
                end.reason = PresenceEnd::Reason::portVanished;
                return end;
            }
            pumpDelay(pauseMs);
            continue;
        }
        const PollStep poll = pollOnce();
        // A device lost while polling took its port with it.
        if (engine.linkLost) {
            end.reason = PresenceEnd::Reason::portVanished;
            return end;
        }
        // A line that never falls quiet has something on it: the device has not left.
        if (!poll.sent)
            continue;
        if (poll.reply <= replyStopped)
            return end;
        if (poll.reply < replyAck) {
            end.reason = PresenceEnd::Reason::noAnswer;
            return end;
        }
        ++end.answered;
        pumpDelay(pauseMs);
    }
}

} // namespace kv
