#pragma once
// What the simulated device remembers about the dialogue: every frame it received, the
// follow-up frames of the application, and the safety record that tests assert empty.
#include "sim/sim_config.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::sim {

enum class FrameReply : std::uint8_t { Ack, Nak, Silent };

struct FrameRecord {
    std::size_t identity; // index into SimConfig::script
    FrameKind kind;
    std::uint32_t address; // address units; EEPROM address; 0 for 0xCC
    std::uint32_t length;  // data bytes (1 for EEPROM frames, 0 for 0xCC)
    FrameReply reply;
    bool stored; // its data went into memory
};

enum class ViolationKind : std::uint8_t {
    BootloaderAreaWrite,  // a write frame reaching the bootloader's reserved area
    OutsideProgramMemory, // a write frame past the end of program flash
    Malformed             // bytes that do not make a frame
};

struct Violation {
    std::size_t identity;
    ViolationKind kind;
    std::uint32_t address; // address units (0 when the frame has none)
    std::uint32_t length;  // data bytes, or the number of bytes dropped
    std::string detail;    // one line for a test failure message
};

struct FollowUpFrame {
    std::size_t identity;
    FrameKind kind; // FollowUpPhrase or FollowUpCommand
    std::vector<std::uint8_t> bytes;
    bool afterProgramming; // the device had been programmed when it arrived
};

// Program memory as plain (descrambled) image bytes, bytesPerAddress per address unit,
// erased to 0xFF; EEPROM 256 bytes erased to 0xFF.
struct DeviceMemory {
    std::uint8_t deviceCode = 0;
    std::vector<std::uint8_t> program;
    std::vector<std::uint8_t> eeprom;
    bool programmed = false;
};

std::string describe(const Violation& violation);

} // namespace kv::sim
