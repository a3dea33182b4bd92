// Feeds arbitrary byte streams to the receive parser, one byte at a time as reads hand
// them over, and aborts as soon as the parser's state leaves the shapes the rest of the
// engine relies on. The first input byte is the committed bootloader version the stream
// starts from, so the 'R' record paths (versions 8 to 31) are reached as well.
#include "engine/engine_state.h"
#include "engine/receive_path.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

using kv::engine;
using kv::EngineState;

constexpr std::uint8_t replyK = 'K';

bool isFlag(int value) {
    return value == 0 || value == 1;
}

// What must hold after every byte, whatever came before it.
bool stateIsSound() {
    const bool textTerminated =
        std::memchr(engine.idText.data(), '\0', engine.idText.size()) != nullptr;
    return engine.rxState >= kv::rxReplyBytes && engine.rxState <= kv::rxRecordBytes &&
           engine.rxRecordLength >= 0 && engine.rxRecordLength <= 0xFF &&
           engine.rxRecordIndex >= 0 && engine.rxRecordIndex <= engine.rxRecordLength &&
           (engine.idByteIndex <= 3 || engine.idByteIndex == kv::noIdByteExpected) &&
           textTerminated && engine.recordKeepStart[2] == 0 && engine.recordKeepLength[2] == 0 &&
           isFlag(engine.ackSeen) && isFlag(engine.nakSeen) && isFlag(engine.deviceIdentValid) &&
           isFlag(engine.idRecordComplete);
}

auto committedOf(const EngineState& s) {
    return std::tuple(s.DeviceCode, s.BiosVersion, s.deviceBoardIndex, s.devicePrepCode);
}

auto pendingOf(const EngineState& s) {
    return std::tuple(s.pendingDeviceCode, s.pendingBiosVersion, s.pendingBoardIndex,
                      s.pendingPrepCode);
}

auto recordFieldsOf(const EngineState& s) {
    return std::tuple(s.idText, s.recordKeepStart, s.recordKeepLength);
}

// Every field the parser does not own: none of them may change, however the bytes run.
auto foreignFieldsOf(const EngineState& s) {
    return std::tie(s.portIndex, s.openPortIndex, s.heldPortIndex, s.linkLost, s.baudRate,
                    s.abortRequested, s.keepStart, s.keepLength, s.rxBuffer, s.txFrame,
                    s.textScratch, s.waitRound, s.searchVariant, s.udpHandler, s.panelPort,
                    s.panelStatus, s.panelDevice, s.panelInfo, s.bytesPerAddress, s.bootVector,
                    s.bootVectorLength, s.bootloaderSize, s.bootloaderSizeJ, s.chainMode,
                    s.pendingImageCount, s.scrambleEnabled, s.padLastBlock);
}

// The parser's part of the record before a byte, to check what the byte may change.
struct Before {
    std::int16_t rxState;
    std::uint8_t ackSeen;
    decltype(committedOf(engine)) committed;
    decltype(pendingOf(engine)) pending;
    decltype(recordFieldsOf(engine)) recordFields;
};

// Only a 'K' between records acknowledges and commits, and it commits exactly the
// pending identification: stray bytes must never fake an answer. Record fields change
// only inside a record.
bool byteEffectIsSound(const Before& before, std::uint8_t b) {
    const bool acknowledges = b == replyK && before.rxState == kv::rxReplyBytes;
    if (acknowledges)
        return engine.ackSeen == 1 && committedOf(engine) == before.pending;
    if (engine.ackSeen != before.ackSeen || committedOf(engine) != before.committed)
        return false;
    return before.rxState == kv::rxRecordBytes || recordFieldsOf(engine) == before.recordFields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    kv::resetEngineState();
    engine.BiosVersion = data[0];
    for (std::size_t i = 1; i < size; ++i) {
        const Before before{engine.rxState, engine.ackSeen, committedOf(engine), pendingOf(engine),
                            recordFieldsOf(engine)};
        kv::parseByte(data[i]);
        if (!stateIsSound() || !byteEffectIsSound(before, data[i]))
            std::abort();
    }
    static const EngineState untouched{};
    if (foreignFieldsOf(engine) != foreignFieldsOf(untouched))
        std::abort();
    return 0;
}
