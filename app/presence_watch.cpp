/*
 * Polls the port already chosen in the engine's global state with the search command until an
 * answer other than an acknowledgement arrives or the port becomes unusable, and writes the reason
 * as a "gone" event. It shares that global state with the search and receive code.
 */
#include "app/presence_watch.h"

#include "engine/device_search.h"
#include "engine/engine_state.h"
#include "engine/receive_path.h"
#include "serial/port_driver.h"

namespace kv {

int watchUntilGone(EventStream& stream, int pauseMs) {
    engine.openPortIndex = -1;
    engine.linkLost = 0;
    ensurePortOpen();
    engine.txFrame[0] = searchCommand();
    int answered = 0;
    while (portCheck(engine.portIndex) >= 0 && !engine.linkLost) {
        // A line that never falls quiet has something on it: the device has not left.
        if (!drainUntilEmpty()) {
            if (engine.abortRequested)
                return 1;
            continue;
        }
        clearIdentity();
        // The identity and the ack/nak flags are cleared before each send, so waitReply judges
        // only the answer to this poll.
        engine.ackSeen = 0;
        engine.nakSeen = 0;
        portSend(engine.portIndex, engine.txFrame.data(), 1);
        const std::int16_t reply = waitReply(searchPollWaitMs);
        if (reply == replyStopped)
            return 1;
        if (reply != replyAck) {
            stream.write("gone", {{"reason", "no answer"}, {"answered", answered}});
            return 0;
        }
        ++answered;
        pumpDelay(pauseMs);
        if (engine.abortRequested)
            return 1;
    }
    stream.write("gone", {{"reason", "port unusable"}, {"answered", answered}});
    return 0;
}

} // namespace kv
