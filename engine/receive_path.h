#pragma once
// The receive path: the only code that interprets bytes from the device. Everything
// runs on the caller's thread inside the engine's waits; reads never block.
#include <cstdint>

namespace kv {

// Results of waitReply.
inline constexpr std::int16_t replyAck = 1;
inline constexpr std::int16_t replyNak = -1;
inline constexpr std::int16_t replyStopped = -2;
inline constexpr std::int16_t replyNone = 0;

// Waits about ms milliseconds (rounded up to whole 5 ms) in 5 ms steps, or the longer
// steps setWaitStepMs allows, letting the window handle its messages after each step.
void pumpDelay(int ms);

// How a wait that reads the port spends its rounds: waking ends a round as soon as input
// arrives (at most 5 ms, the length of the whole wait fixed on a monotonic clock);
// sleeping sleeps 5 ms per round, the simple polling wait, kept for measurements.
// Waking is the default; KESTROVAN_WAIT=sleep in the environment selects sleeping, so
// the two can be measured side by side.
enum class WaitMode { waking, sleeping };
WaitMode waitMode();
void setWaitMode(WaitMode mode);

// The longest step (5 ms or more; 5 ms by default) that pumpDelay and a waking wait take
// before they let the front-end handle its messages. A window needs 5 ms to stay live; a
// front-end without one, whose stop request ends a wait at once or can wait that long,
// may take longer steps: fewer wake-ups for the same replies, which end a waking wait as
// soon as they arrive whatever the step. Sleeping waits keep their 5 ms rounds.
void setWaitStepMs(int ms);

// The rounds of one wait that reads the port, totalMs long. Each nextRound() lets the
// window handle its messages, then waits (for input or 5 ms); false once the wait's time
// is used up. Sleeping, or with no port open, it sleeps 5 ms per round, like pumpDelay.
class ReadingWait {
  public:
    explicit ReadingWait(int totalMs);
    bool nextRound();

  private:
    int roundsLeft_;
    std::int64_t deadlineNs_;
};

// One read from the port of portIndex, fed byte by byte to the parser; the count read.
std::int16_t parseReceived();

// Feeds one byte to the parser (state carries over between calls).
void parseByte(std::uint8_t b);

// 1 'K', -1 'N', -2 stop requested, 0 none within ms. Only the reported flag is cleared.
std::int16_t waitReply(int ms);

// Starts watching the line for silence: only silence seen from now on counts towards
// drainUntilEmpty's quiet gap. The device search calls it before its first poll.
void startWatchingLine();

// Reads and drops input until the line has been quiet for 20 ms; the parser sees none
// of it. Silence already seen since the last input (or since startWatchingLine), in the
// waits before, counts towards the 20 ms. A device that never stops talking is given at most 200
// ms: then the window handles its messages and the result is false (the input did not end). A
// device that is gone counts as quiet (engine.linkLost tells).
bool drainUntilEmpty();

// Whether an error number from the port means the device itself is gone.
bool meansDeviceGone(int osError);

// One read into rxBuffer, dropped; the count read.
std::int16_t drainReceive();

void clearIdentity();

} // namespace kv
