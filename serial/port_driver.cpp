/*
 * Manages a fixed table of serial port slots, indexed from 0. portOpen opens and configures the
 * platform handle and marks the slot open. The send, check, modem-line and close calls work only
 * through openSlot, which returns nothing for an index out of range or a slot not open. portSend
 * can turn RTS around for direction control and read back the echo of what it sent. resetPortTable
 * closes every open handle and returns each slot to its defaults.
 */
#include "serial/port_driver.h"

#include "platform/message_box.h"
#include "platform/sleep.h"

#include <algorithm>

namespace kv {

std::array<PortSlot, portSlotCount> portTable;

namespace {

// maxPortIndex is inclusive, so index maxPortIndex itself is accepted.
bool inRange(int index) { return index >= 0 && index <= serialConfig.maxPortIndex; }

// Marks the slot closed and invalidates its handle but keeps its buffer; only portClose releases
// that.
void closeHandleOf(PortSlot& slot) {
    slot.isOpen = 0;
    platform::commClose(slot.handle);
    slot.handle = platform::invalidCommHandle;
}

PortSlot* failOpen(PortSlot& slot) {
    closeHandleOf(slot);
    return nullptr;
}

constexpr std::size_t inputQueueSize = 32768;
constexpr std::size_t outputQueueSize = 9216;

constexpr int echoRounds = 100;
constexpr int echoRoundMs = 5;

} // namespace

PortSlot* openSlot(int index) {
    if (!inRange(index) || !portTable[index].isOpen)
        return nullptr;
    return &portTable[index];
}

PortSlot* portOpen(int index, std::uint32_t baud, std::uint8_t parity, std::uint8_t stopBits,
                   std::uint8_t byteSize, bool directionControl, std::int32_t ownerTag) {
    if (!inRange(index))
        return nullptr;
    PortSlot& slot = portTable[index];
    slot.slotIndex = index;
    // Reopening an open slot first closes the old handle, while its buffer is kept for reuse.
    if (slot.isOpen)
        closeHandleOf(slot);

    // Platform port numbers start at 1, so index 0 opens port 1.
    slot.handle = platform::commOpen(index + 1);
    if (slot.handle == platform::invalidCommHandle) {
        slot.lastOsError = platform::commLastError();
        slot.isOpen = 0;
        return nullptr;
    }
    // Failures after this point leave lastOsError at 0; only a failed open records the system
    // error.
    slot.lastOsError = 0;
    platform::commDrain(slot.handle);

    platform::LineSettings line;
    // The current settings are read first, so fields not set below keep the values the port
    // already had.
    if (!platform::commGetLine(slot.handle, line))
        return failOpen(slot);
    line.baudRate = baud;
    line.byteSize = byteSize;
    line.parity = parity;
    line.stopBits = stopBits;
    if (!platform::commSetLine(slot.handle, line)) {
        // Only this failure and the time-out one show a message box; the others fail silently.
        serialErrorBox("Unable to configure the serial port", "Error", platform::mbOk);
        return failOpen(slot);
    }
    if (!platform::commSetQueueSizes(slot.handle, inputQueueSize, outputQueueSize))
        return failOpen(slot);
    if (!platform::commSetImmediateReads(slot.handle)) {
        serialErrorBox("Unable to set the time-out parameters", "Error", platform::mbOk);
        return failOpen(slot);
    }
    // The buffer is allocated once per slot and survives reopening; portClose frees it.
    if (!slot.slotBuffer)
        slot.slotBuffer = std::make_unique<std::uint8_t[]>(slotBufferSize);

    slot.slotIndex = index;
    slot.ownerTag = ownerTag;
    slot.directionControl = directionControl ? 1 : 0;
    slot.isOpen = 1;
    return &slot;
}

void portClose(int index) {
    PortSlot* slot = openSlot(index);
    if (!slot)
        return;
    slot->isOpen = 0;
    slot->slotBuffer.reset();
    platform::commClose(slot->handle);
    slot->handle = platform::invalidCommHandle;
}

std::int16_t portCheck(int index) {
    PortSlot* slot = openSlot(index);
    if (!slot)
        return checkNotOpen;
    if (slot->handle == platform::invalidCommHandle)
        return checkInvalidHandle;
    // A usable port is also drained on each check.
    platform::commDrain(slot->handle);
    return checkUsable;
}

void setSendDirection(bool sending, platform::CommHandle handle) {
    // rtsHighOnSend picks the polarity: when true, RTS is on while sending and off afterwards;
    // when false, the reverse.
    const bool rtsOn = serialConfig.rtsHighOnSend ? sending : !sending;
    platform::commSetRts(handle, rtsOn);
}

std::int32_t portSend(int index, const std::uint8_t* data, std::size_t length) {
    PortSlot* slot = openSlot(index);
    if (!slot)
        return sendFailed;
    // With direction control, RTS is set for sending before the write and switched back only after
    // commDrain returns.
    if (slot->directionControl)
        setSendDirection(true, slot->handle);
    if (!platform::commWrite(slot->handle, data, length)) {
        slot->lastOsError = platform::commLastError();
        return sendFailed;
    }
    platform::commDrain(slot->handle);
    if (!slot->directionControl)
        return sendWritten;
    setSendDirection(false, slot->handle);
    if (!serialConfig.discardEcho)
        return sendWritten;

    // The echo is discarded in up to 100 rounds of 5 ms (about half a second), until as many bytes
    // as were sent have been read. For 20 bytes sent, a round reading 12 leaves 8 for the next. A
    // short echo still counts as written.
    std::uint8_t scratch[slotBufferSize];
    std::size_t remaining = length;
    for (int round = 0; round < echoRounds && remaining > 0; ++round) {
        platform::sleepMs(echoRoundMs);
        const long got = platform::commRead(slot->handle, scratch, std::min(remaining, slotBufferSize));
        if (got > 0)
            remaining -= static_cast<std::size_t>(got);
    }
    return sendWritten;
}

std::int32_t setModemLines(int index, int clear) {
    PortSlot* slot = openSlot(index);
    if (!slot)
        return 0;
    // A clear of 0 raises both DTR and RTS, and any other value lowers both. The result is 0 in
    // every case, even when the slot is not open.
    const bool on = clear == 0;
    platform::commSetDtr(slot->handle, on);
    platform::commSetRts(slot->handle, on);
    return 0;
}

int serialErrorBox(const char* text, const char* caption, unsigned flags) {
    return platform::showMessageBox(text, caption, flags);
}

void resetPortTable() {
    for (auto& slot : portTable) {
        if (slot.isOpen)
            platform::commClose(slot.handle);
        // Assigning a fresh PortSlot releases the slot's buffer and restores every field to its
        // default.
        slot = PortSlot{};
    }
}

} // namespace kv
