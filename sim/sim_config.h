#pragma once
// What a simulated bootloader device is and how it misbehaves. Everything has a default,
// so SimConfig{} is a PIC18F258 with bootloader version 9 that answers every poll byte
// with the extended identification and its 'R' record, and never fails.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::sim {

enum class IdentMode : std::uint8_t {
    Basic,   // the device code, then 'K'
    Extended // 'V', version, device code, board, preparation, 'K'
};

// The event after which the next poll is answered by the next identity of the script.
enum class MoveOn : std::uint8_t {
    Never,
    ProgrammingCompleted, // the block just below the bootloader was written
    FollowUpReceived      // the application's follow-up command arrived
};

// One identity the port presents. Identities with the same deviceId are one physical
// device and share program memory and EEPROM; a new deviceId starts erased.
struct Identity {
    std::uint8_t deviceCode = 0x42;
    std::uint8_t biosVersion = 9;
    std::uint8_t boardIndex = 2;
    std::uint8_t prepCode = 3;
    IdentMode identMode = IdentMode::Extended;
    // Poll bytes this identity answers; any other poll byte is ignored.
    std::vector<std::uint8_t> pollBytes{0xC2, 0xC5, 0xC6};
    // The 'R' record follows the extended identification for versions 8 to 31:
    // 'R', 28, 0x00, 24 text bytes (NUL padded), keep start and keep length as 16-bit
    // little-endian numbers, 'K'.
    bool sendRecord = true;
    std::string recordText = "KESTROVAN SIMULATOR";
    std::uint16_t keepStart = 0;
    std::uint16_t keepLength = 0;
    MoveOn moveOn = MoveOn::Never;
    unsigned deviceId = 0;
};

enum class FrameKind : std::uint8_t {
    Write,            // A2 A1 A0, length, data, checksum
    Eeprom,           // 0x40 E V 0x01 0x00 checksum
    EnterProgramming, // 0xCC
    FollowUpPhrase,   // 0x00 0x0F, 15 phrase bytes, 16-bit sum
    FollowUpCommand   // 0x04 0x00 0x00 0x04
};

// Picks frames by kind and address (address units for write frames, the EEPROM
// address for EEPROM frames, 0 for 0xCC), for a number of receptions.
struct FrameFault {
    FrameKind kind = FrameKind::Write;
    std::uint32_t address = 0;
    unsigned times = 1;
};

struct Faults {
    // Answered 'N' (and not stored) for the first `times` receptions.
    std::vector<FrameFault> nak;
    // Received but neither stored nor answered for the first `times` receptions.
    std::vector<FrameFault> silent;
    // Bytes sent in front of a reply.
    std::vector<std::uint8_t> garbage;
    bool garbageBeforePollReplies = false;
    bool garbageBeforeFrameReplies = false;
    // Replies written in pieces of splitBytes with splitPause between them; 0 = whole.
    std::size_t splitBytes = 0;
    std::chrono::milliseconds splitPause{20};
    // Once programmed and the line has been quiet for chatterAfterIdle, the application
    // sends chatterText over and over at line speed until the next poll byte arrives.
    std::string chatterText;
    std::chrono::milliseconds chatterAfterIdle{300};
    // The device sends chatterText from the moment it is plugged in and never stops,
    // programmed or not, polled or not, as a port whose other end streams without pause.
    bool chatterEndless = false;
    // After this many frames (write, EEPROM, 0xCC) have been answered the link goes
    // away as an unplugged adapter does: the pseudo-terminal is closed and its port map
    // link removed; bytes the updater sends after that last reply are never taken.
    // 0 = never.
    unsigned dropLinkAfterFrames = 0;
    // When set, the device comes back that long after a drop as a new pseudo-terminal
    // under the same COM link, with its memory kept.
    std::optional<std::chrono::milliseconds> replugAfter;
};

struct Timing {
    // Replies no earlier than the bytes could have crossed the wire (11 bits a byte).
    bool lineTiming = false;
    std::uint32_t baudRate = 115200;
    // Added before the reply to every write and EEPROM frame.
    std::chrono::milliseconds flashWriteDelay{0};
    // A frame left incomplete this long is dropped and recorded as malformed.
    std::chrono::milliseconds frameGap{500};
};

// The scrambling key and follow-up phrase this build's images and updater use.
std::optional<std::uint8_t> buildKey();
std::string buildFollowUpPhrase();

struct SimConfig {
    // At least one identity; the first answers the first poll.
    std::vector<Identity> script{Identity{}};
    // Key byte K: frame data at address A is descrambled with (K + A) mod 256.
    // Nothing = data is stored as received.
    std::optional<std::uint8_t> key = buildKey();
    // The 15 characters the application's follow-up phrase frame carries.
    std::string followUpPhrase = buildFollowUpPhrase();
    Faults faults;
    Timing timing;
};

} // namespace kv::sim
