#pragma once
// Sending to the device: the checksummed send-and-resend of bootloader frames, the
// enter-programming byte and the two follow-up frames of chain mode.
#include "engine/engine_state.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

inline constexpr int frameReplyWaitMs = 2000;
inline constexpr int maxSendsPerFrame = 5;

// Puts the bootloader checksum behind the length bytes of frame, sends length + 1
// bytes and waits up to 2000 ms for the reply; an 'N' resends the same frame, at most
// five sends in all. 0 'K', -1 no reply, -2 stop requested, -3 five 'N'.
std::int16_t sendBlock(std::array<std::uint8_t, txFrameSize>& frame, std::size_t length);

// Sends 0xCC and waits up to 2000 ms; the waitReply result (1, -1, -2 or 0).
std::int16_t enterProgramming();

// The follow-up phrase of the build.
std::string_view followUpPhrase();
void sendFollowUpPhrase();
void sendFollowUpCommand();

} // namespace kv
