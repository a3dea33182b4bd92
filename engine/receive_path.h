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

// Waits about ms milliseconds in 5 ms steps, letting the window handle its messages
// after each step.
void pumpDelay(int ms);

// One read from the port of portIndex, fed byte by byte to the parser; the count read.
std::int16_t parseReceived();

// Feeds one byte to the parser (state carries over between calls).
void parseByte(std::uint8_t b);

// 1 'K', -1 'N', -2 stop requested, 0 none within ms. Only the reported flag is cleared.
std::int16_t waitReply(int ms);

// Reads and drops input until a read returns nothing; the parser sees none of it.
void drainUntilEmpty();

// One read into rxBuffer, dropped; the count read.
std::int16_t drainReceive();

void clearIdentity();

} // namespace kv
