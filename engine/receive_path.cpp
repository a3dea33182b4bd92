#include "engine/receive_path.h"

#include "engine/engine_state.h"
#include "platform/comm.h"
#include "platform/pending_messages.h"
#include "platform/sleep.h"
#include "serial/port_driver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace kv {
namespace {

constexpr int waitStepMs = 5;
constexpr std::int64_t nsPerMs = 1'000'000;

// The longest step of the waits between two visits to the front-end (setWaitStepMs).
int currentStepMs = waitStepMs;

constexpr std::uint8_t replyK = 'K';
constexpr std::uint8_t replyN = 'N';
constexpr std::uint8_t replyV = 'V';
constexpr std::uint8_t replyR = 'R';

// Record byte positions: the identification text, then the two keep-range numbers.
constexpr int recordTextEnd = 24;
constexpr int recordKeepStartEnd = 26;
constexpr int recordKeepLengthEnd = 28;

constexpr auto chatterLimit = std::chrono::milliseconds(200);
// Longer than a USB serial adapter holds received bytes back (16 ms by default for the
// common FTDI parts) and than the gaps between the pieces a pseudo-terminal delivers,
// so a pause between two deliveries of a talking device is not taken for silence.
constexpr int quietGapMs = 20;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Since when the line has been seen silent: the last time a read brought input, or the
// start of the watch (never, before the first watch). Silence seen in the waits before a
// drain counts towards its quiet gap, so a silent line costs no extra time before each
// poll.
std::int64_t quietSinceNs = std::numeric_limits<std::int64_t>::max();

void loseLink() {
    engine.linkLost = 1;
    portClose(engine.portIndex);
}

// A failed write leaves its error on the slot; the wait after it notices the loss.
void noticeFailedWrite() {
    const PortSlot* slot = openSlot(engine.portIndex);
    if (slot && meansDeviceGone(slot->lastOsError))
        loseLink();
}

long readPort(PortSlot& slot) {
    const long got = platform::commRead(slot.handle, engine.rxBuffer.data(), rxBufferSize);
    if (got < 0) {
        slot.lastOsError = platform::commLastError();
        if (meansDeviceGone(slot.lastOsError))
            loseLink();
        return 0;
    }
    if (got > 0)
        quietSinceNs = nowNs();
    return got;
}

void commitIdentification() {
    engine.DeviceCode = engine.pendingDeviceCode;
    engine.BiosVersion = engine.pendingBiosVersion;
    engine.deviceBoardIndex = engine.pendingBoardIndex;
    engine.devicePrepCode = engine.pendingPrepCode;
    engine.ackSeen = 1;
}

void takeIdentificationByte(std::uint8_t b) {
    switch (engine.idByteIndex) {
    case 0:
        engine.pendingBiosVersion = b;
        engine.idByteIndex = 1;
        break;
    case 1:
        engine.pendingDeviceCode = b;
        engine.idByteIndex = 2;
        break;
    case 2:
        engine.pendingBoardIndex = b;
        engine.idByteIndex = 3;
        break;
    case 3:
        engine.pendingPrepCode = b;
        engine.idByteIndex = noIdByteExpected;
        break;
    default:
        engine.deviceIdentValid = 0;
        engine.pendingBiosVersion = 0;
        engine.pendingDeviceCode = b;
        break;
    }
}

void takeReplyByte(std::uint8_t b) {
    if (b == replyR && deviceSendsRecord()) {
        engine.rxRecordIndex = 0;
        engine.rxState = rxLengthNext;
    } else if (b == replyK) {
        commitIdentification();
    } else if (b == replyN) {
        engine.nakSeen = 1;
    } else if (b == replyV) {
        engine.deviceIdentValid = 1;
        engine.pendingBiosVersion = 1;
        engine.idByteIndex = 0;
        engine.idRecordComplete = 0;
    } else {
        takeIdentificationByte(b);
    }
}

void storeRecordByte(int position, std::uint8_t b) {
    if (position < recordTextEnd) {
        engine.idText[position] = static_cast<char>(b);
        engine.idText[position + 1] = '\0';
    } else if (position < recordKeepStartEnd) {
        engine.recordKeepStart[position - recordTextEnd] = b;
        engine.recordKeepStart[position - recordTextEnd + 1] = 0;
    } else if (position < recordKeepLengthEnd) {
        engine.recordKeepLength[position - recordKeepStartEnd] = b;
        engine.recordKeepLength[position - recordKeepStartEnd + 1] = 0;
    }
}

void takeRecordByte(std::uint8_t b) {
    if (engine.rxRecordIndex < engine.rxRecordLength) {
        storeRecordByte(engine.rxRecordIndex, b);
        ++engine.rxRecordIndex;
    } else if (b == replyK) {
        engine.idRecordComplete = 1;
        engine.rxState = rxReplyBytes;
    }
}

WaitMode initialWaitMode() {
    const char* chosen = std::getenv("KESTROVAN_WAIT");
    return chosen && std::string_view(chosen) == "sleep" ? WaitMode::sleeping : WaitMode::waking;
}

WaitMode currentWaitMode = initialWaitMode();

} // namespace

WaitMode waitMode() {
    return currentWaitMode;
}

void setWaitMode(WaitMode mode) {
    currentWaitMode = mode;
}

void setWaitStepMs(int ms) {
    currentStepMs = std::max(ms, waitStepMs);
}

ReadingWait::ReadingWait(int totalMs)
    : roundsLeft_(totalMs / waitStepMs),
      deadlineNs_(nowNs() + static_cast<std::int64_t>(roundsLeft_) * waitStepMs * nsPerMs) {}

bool ReadingWait::nextRound() {
    if (engine.linkLost)
        return false;
    PortSlot* slot = openSlot(engine.portIndex);
    if (currentWaitMode == WaitMode::sleeping || !slot) {
        if (roundsLeft_ <= 0)
            return false;
        --roundsLeft_;
        pumpDelay(waitStepMs);
        return true;
    }
    // The window's messages come before the wait, not between it and the read: at the
    // start of a reply wait the frame just written is still on the line, so a paint costs
    // the run nothing there, while one between the reply's arrival and its reading
    // delays every frame after it.
    platform::processPendingMessages();
    const std::int64_t leftNs = deadlineNs_ - nowNs();
    if (leftNs <= 0)
        return false;
    const int stepMs =
        static_cast<int>(std::min<std::int64_t>(currentStepMs, (leftNs + nsPerMs - 1) / nsPerMs));
    if (platform::commWaitReadable(slot->handle, stepMs) == platform::WaitResult::hangUp) {
        loseLink();
        return false;
    }
    return true;
}

void pumpDelay(int ms) {
    while (ms > 0) {
        // Whole 5 ms steps, as many as the pause takes, in steps of at most currentStepMs.
        const int stepMs = std::min(currentStepMs, (ms + waitStepMs - 1) / waitStepMs * waitStepMs);
        platform::sleepMs(stepMs);
        platform::processPendingMessages();
        ms -= stepMs;
    }
}

void parseByte(std::uint8_t b) {
    switch (engine.rxState) {
    case rxReplyBytes:
        takeReplyByte(b);
        break;
    case rxLengthNext:
        engine.rxRecordLength = b;
        engine.rxRecordIndex = 0;
        engine.rxState = rxSkipByte;
        break;
    case rxSkipByte:
        engine.rxState = rxRecordBytes;
        break;
    default:
        takeRecordByte(b);
        break;
    }
}

std::int16_t parseReceived() {
    PortSlot* slot = openSlot(engine.portIndex);
    if (!slot)
        return 0;
    std::memset(engine.rxBuffer.data(), 0, rxClearSize);
    const long got = readPort(*slot);
    for (long i = 0; i < got; ++i)
        parseByte(engine.rxBuffer[static_cast<std::size_t>(i)]);
    return static_cast<std::int16_t>(got);
}

std::int16_t waitReply(int ms) {
    noticeFailedWrite();
    if (engine.linkLost)
        return replyNone;
    ReadingWait wait(ms);
    for (engine.waitRound = 0; wait.nextRound(); ++engine.waitRound) {
        parseReceived();
        if (engine.abortRequested) {
            engine.abortRequested = 0;
            return replyStopped;
        }
        if (engine.ackSeen) {
            engine.ackSeen = 0;
            return replyAck;
        }
        if (engine.nakSeen) {
            engine.nakSeen = 0;
            return replyNak;
        }
    }
    return replyNone;
}

bool drainUntilEmpty() {
    PortSlot* slot = openSlot(engine.portIndex);
    if (!slot)
        return true;
    // An empty read only says that the next bytes have not arrived yet: the input has
    // ended when nothing more has come for quietGapMs.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        if (readPort(*slot) == 0) {
            if (engine.linkLost)
                return true;
            const std::int64_t seenQuietNs = std::max<std::int64_t>(0, nowNs() - quietSinceNs);
            const std::int64_t gapLeftNs = quietGapMs * nsPerMs - seenQuietNs;
            if (gapLeftNs <= 0)
                return true;
            const int gapLeftMs = static_cast<int>((gapLeftNs + nsPerMs - 1) / nsPerMs);
            switch (platform::commWaitReadable(slot->handle, gapLeftMs)) {
            case platform::WaitResult::timeout:
                return true;
            case platform::WaitResult::hangUp:
                loseLink();
                return true;
            case platform::WaitResult::input:
                break;
            }
        }
        if (Clock::now() - start >= chatterLimit) {
            platform::processPendingMessages();
            return false;
        }
    }
}

void startWatchingLine() {
    quietSinceNs = nowNs();
}

bool meansDeviceGone(int osError) {
    return osError == EIO || osError == ENXIO || osError == ENODEV;
}

std::int16_t drainReceive() {
    PortSlot* slot = openSlot(engine.portIndex);
    if (!slot)
        return 0;
    std::memset(engine.rxBuffer.data(), 0, rxClearSize);
    return static_cast<std::int16_t>(readPort(*slot));
}

void clearIdentity() {
    engine.DeviceCode = 0;
    engine.BiosVersion = 0;
    engine.deviceBoardIndex = 0;
    engine.devicePrepCode = 0;
}

} // namespace kv
