#pragma once
// The bootloader's side of the wire as a plain state machine: bytes from the updater go
// in, the bytes to answer with come out. It knows nothing of time or file descriptors;
// SimulatedDevice adds the pseudo-terminal, pacing and the faults that need a clock.
//
// Principles of operation: between frames the first byte decides what follows. A poll
// byte (0xC2, 0xC5, 0xC6) is answered with the identification; 0xCC with 'K'; 0x40
// opens an EEPROM frame; 0x04 0x00 0x00 0x04 and 0x00 0x0F + phrase + sum are the
// application's follow-up frames; anything else is the first address byte of a write
// frame, whose header gives its length. A complete frame whose bytes sum to 0 modulo
// 256 is answered 'K' and stored, otherwise 'N'.
#include "sim/device_model.h"
#include "sim/sim_config.h"
#include "sim/sim_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace kv::sim {

struct Reply {
    std::vector<std::uint8_t> bytes;
    bool afterFlashWrite = false; // answers a write or EEPROM frame
    bool dropLinkAfter = false;   // the link goes away once this reply has been read
};

class DeviceProtocol {
  public:
    explicit DeviceProtocol(SimConfig config);

    // Feeds bytes in arrival order; returns the replies they call for, in order.
    std::vector<Reply> feed(std::span<const std::uint8_t> bytes);
    // The line has been quiet for the frame gap: an incomplete frame is dropped.
    void lineIdle();
    // The link went away: an incomplete frame is dropped without a record.
    void linkDropped();

    bool frameInProgress() const { return !pending_.empty(); }
    // The application runs: programming completed and no poll since.
    bool applicationRunning() const { return applicationRunning_; }

    std::size_t currentIdentity() const { return current_; }
    std::size_t pollsAnswered() const { return pollsAnswered_; }
    const std::vector<FrameRecord>& frameLog() const { return frameLog_; }
    const std::vector<Violation>& safetyRecord() const { return violations_; }
    const std::vector<FollowUpFrame>& followUps() const { return followUps_; }
    // The memory of a physical device; nothing when no identity uses that id.
    const DeviceMemory* memory(unsigned deviceId) const;

  private:
    enum class Match { No, Prefix, Complete };

    const Identity& identity() const { return config_.script[current_]; }
    DeviceMemory& currentMemory();
    void takeByte(std::uint8_t byte, std::vector<Reply>& replies);
    void answerPoll(std::uint8_t pollByte, std::vector<Reply>& replies);
    void moveOnIfDue();
    Match matchFollowUp(const std::vector<std::uint8_t>& frame) const;
    std::optional<std::size_t> writeFrameLength() const;
    void completeFrame(FrameKind kind, std::vector<Reply>& replies);
    void handleWrite(FrameRecord& record);
    void handleEeprom(FrameRecord& record);
    bool takeFault(std::vector<FrameFault>& faults, FrameKind kind, std::uint32_t address);
    void addReply(std::vector<Reply>& replies, std::vector<std::uint8_t> bytes, bool poll,
                  bool flash);
    void recordViolation(ViolationKind kind, std::uint32_t address, std::uint32_t length,
                         std::string detail);

    SimConfig config_;
    std::size_t current_ = 0;
    std::map<unsigned, DeviceMemory> memories_;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> phraseFrame_;
    bool moveOnDue_ = false;
    bool applicationRunning_ = false;
    std::size_t pollsAnswered_ = 0;
    unsigned framesAnswered_ = 0;
    std::vector<FrameRecord> frameLog_;
    std::vector<Violation> violations_;
    std::vector<FollowUpFrame> followUps_;
};

} // namespace kv::sim
