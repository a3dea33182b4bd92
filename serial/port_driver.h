#pragma once
// The serial port driver: 257 port slots indexed by the 0-based port index (index n is
// COM n+1), opened with a line configuration, with modem lines and an RS-485 style send
// path that switches RTS around a write and reads back its echo.
#include "platform/comm.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kv {

struct SerialConfig {
    std::int32_t maxPortIndex;
    std::int32_t discardEcho;
    std::int32_t rtsHighOnSend;
};
inline constexpr SerialConfig serialConfig{256, 1, 1};

inline constexpr std::size_t slotBufferSize = 3000;

struct PortSlot {
    std::int32_t slotIndex = 0;
    std::uint8_t directionControl = 0;
    std::int32_t ownerTag = 0;
    std::unique_ptr<std::uint8_t[]> slotBuffer;
    std::int32_t isOpen = 0;
    platform::CommHandle handle = platform::invalidCommHandle;
    // The operating system's error of the last failed read or write on this slot, so
    // callers can tell a device that is gone from a quiet one.
    int lastOsError = 0;
};

inline constexpr std::size_t portSlotCount = serialConfig.maxPortIndex + 1;
extern std::array<PortSlot, portSlotCount> portTable;

// Result of portSend.
inline constexpr std::int32_t sendWritten = 2;
inline constexpr std::int32_t sendFailed = 0;

// Result of portCheck.
inline constexpr std::int16_t checkUsable = 0;
inline constexpr std::int16_t checkInvalidHandle = -1;
inline constexpr std::int16_t checkNotOpen = -2;

// Opens the slot of index; none (nullptr) when the index is outside 0..256 or the port
// cannot be opened or configured. parity, stopBits and byteSize are DCB codes.
PortSlot* portOpen(int index, std::uint32_t baud, std::uint8_t parity, std::uint8_t stopBits,
                   std::uint8_t byteSize, bool directionControl, std::int32_t ownerTag);
void portClose(int index);
std::int16_t portCheck(int index);
std::int32_t portSend(int index, const std::uint8_t* data, std::size_t length);
std::int32_t setModemLines(int index, int clear);
void setSendDirection(bool sending, platform::CommHandle handle);
int serialErrorBox(const char* text, const char* caption, unsigned flags);

// The slot of index when it is open, else nullptr.
PortSlot* openSlot(int index);

// Closes every slot and forgets their buffers; for tests.
void resetPortTable();

} // namespace kv
