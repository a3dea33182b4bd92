#pragma once
// The engine's one module-level record: the port choice, reply flags, the device's
// identification, the receive parser's state, the transmit frame, the text scratch,
// the status-panel roles and the memory geometry. It lives for the whole run; tests
// put it back to its initial values with resetEngineState().
#include <array>
#include <cstdint>

namespace kv {

// Receives each final verdict's success value (the optional network listener).
class VerdictListener {
  public:
    virtual ~VerdictListener() = default;
    virtual void notify(std::uint8_t success) = 0;
};

inline constexpr std::size_t rxBufferSize = 3072;
inline constexpr std::size_t rxClearSize = 3000;
inline constexpr std::size_t txFrameSize = 300;
inline constexpr std::size_t textScratchSize = 200;
inline constexpr std::size_t idTextSize = 25;
inline constexpr std::uint8_t noIdByteExpected = 0xFF;

// States of the identification-record reader.
inline constexpr std::int16_t rxReplyBytes = 0;
inline constexpr std::int16_t rxLengthNext = 1;
inline constexpr std::int16_t rxSkipByte = 2;
inline constexpr std::int16_t rxRecordBytes = 3;

struct EngineState {
    std::int16_t portIndex = 0;
    std::int16_t openPortIndex = 0;
    // The slot the engine opened last, so that moving to another port releases it.
    std::int16_t heldPortIndex = -1;
    // The port reported that its device is gone (unplugged adapter): the running wait
    // ends at once and the slot is closed, so the next search opens the port afresh.
    std::uint8_t linkLost = 0;
    std::int32_t baudRate = 115200;
    std::uint8_t abortRequested = 0;
    std::uint8_t ackSeen = 0;
    std::uint8_t nakSeen = 0;
    std::uint8_t DeviceCode = 0;
    std::uint8_t BiosVersion = 0;
    std::uint8_t deviceBoardIndex = 0;
    std::uint8_t devicePrepCode = 0;
    std::uint8_t deviceIdentValid = 0;
    std::uint8_t pendingBiosVersion = 0;
    std::uint8_t pendingDeviceCode = 0;
    std::uint8_t pendingBoardIndex = 0;
    std::uint8_t pendingPrepCode = 0;
    std::uint8_t idByteIndex = noIdByteExpected;
    std::int16_t rxState = rxReplyBytes;
    std::int16_t rxRecordIndex = 0;
    std::int16_t rxRecordLength = 0;
    std::int16_t idRecordComplete = 0;
    std::array<char, idTextSize> idText{};
    std::array<std::uint8_t, 3> recordKeepStart{};
    std::array<std::uint8_t, 3> recordKeepLength{};
    std::int32_t keepStart = 0;
    std::int32_t keepLength = 0;
    std::array<std::uint8_t, rxBufferSize> rxBuffer{};
    std::array<std::uint8_t, txFrameSize> txFrame{};
    std::array<char, textScratchSize> textScratch{};
    std::int32_t waitRound = 0;
    std::uint8_t searchVariant = 0;
    VerdictListener* udpHandler = nullptr;

    std::int32_t panelPort = 0;
    std::int32_t panelStatus = 1;
    std::int32_t panelDevice = 2;
    std::int32_t panelInfo = 3;
    std::int32_t bytesPerAddress = 1;
    std::array<std::uint8_t, 8> bootVector{0x80, 0xEF, 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00};
    std::int32_t bootVectorLength = 8;
    std::int32_t bootloaderSize = 0;
    std::int32_t bootloaderSizeJ = 0;
    std::uint8_t chainMode = 0;
    std::int8_t pendingImageCount = 0;
    std::uint8_t scrambleEnabled = 1;
    std::int16_t padLastBlock = 0;
};

extern EngineState engine;

void resetEngineState();

// A stop button's request: the engine's next wait ends the search or the run with the
// stop result (" User Abort !! ").
void requestStop();

// Whether the identified device's bootloader (versions 8 to 31) sends the identification
// record after its identification.
bool deviceSendsRecord();

} // namespace kv
