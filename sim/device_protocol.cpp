/*
 * Implements DeviceProtocol: takeByte answers a poll at once, or collects bytes in pending_ until
 * a frame kind is recognised and complete. completeFrame checks the sum and applies configured
 * silent or NAK faults. It stores write and EEPROM data into the current identity's DeviceMemory,
 * logs a FrameRecord and queues a one-byte reply. Identities in the script share memory by
 * deviceId. moveOnDue_, set by a finished programming or a follow-up command, switches identity
 * only at the next poll. A write that breaks a memory rule is recorded as a Violation and not
 * stored, yet its reply stays 'K' when its sum is right.
 */
#include "sim/device_protocol.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>

namespace kv::sim {
namespace {

constexpr std::uint8_t ack = 'K';
constexpr std::uint8_t nak = 'N';
constexpr std::uint8_t extendedMark = 'V';
constexpr std::uint8_t recordMark = 'R';
// Recognised only between frames; whether one is answered depends on the current identity's own
// pollBytes.
constexpr std::uint8_t pollBytes[] = {0xC2, 0xC5, 0xC6};
constexpr std::uint8_t enterProgrammingByte = 0xCC;
constexpr std::uint8_t eepromMark = 0x40;
// 0x40, address, value, the constants 0x01 0x00, and a last byte that makes all six sum to 0
// modulo 256.
constexpr std::size_t eepromFrameLength = 6;
constexpr std::size_t eepromSize = 256;
constexpr std::uint8_t followUpCommand[] = {0x04, 0x00, 0x00, 0x04};
constexpr std::size_t phraseLength = 15;
constexpr std::size_t recordTextLength = 24;
// The 24 record text bytes plus keepStart and keepLength, two bytes each.
constexpr std::uint8_t recordLength = 28;
constexpr std::uint8_t firstRecordVersion = 8;
constexpr std::uint8_t lastRecordVersion = 31;

bool isPollByte(std::uint8_t byte) {
    return std::find(std::begin(pollBytes), std::end(pollBytes), byte) != std::end(pollBytes);
}

// 0x00 0x0F, the phrase cut or zero-padded to 15 bytes, then the 16-bit sum of those 17 bytes,
// high byte first. For phrase "A" the sum is 0x00+0x0F+0x41 = 0x50, giving 0x00 0x50.
std::vector<std::uint8_t> makePhraseFrame(const std::string& phrase) {
    std::vector<std::uint8_t> frame{0x00, 0x0F};
    for (std::size_t i = 0; i < phraseLength; ++i)
        frame.push_back(i < phrase.size() ? static_cast<std::uint8_t>(phrase[i]) : 0x00);
    const unsigned sum = std::accumulate(frame.begin(), frame.end(), 0u);
    frame.push_back(static_cast<std::uint8_t>(sum >> 8));
    frame.push_back(static_cast<std::uint8_t>(sum));
    return frame;
}

bool isPrefixOf(const std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> frame) {
    return bytes.size() <= frame.size() && std::equal(bytes.begin(), bytes.end(), frame.begin());
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Three address bytes plus a length byte; the 16-bit family has a two-byte big-endian length. An
// unknown device code counts as PIC18.
std::size_t headerLength(const std::optional<DeviceModel>& model) {
    return model && model->family == Family::Pic16Bit ? 5 : 4;
}

} // namespace

DeviceProtocol::DeviceProtocol(SimConfig config)
    : config_(std::move(config)), phraseFrame_(makePhraseFrame(config_.followUpPhrase)) {
    // A default identity keeps identity() valid with current_ at 0.
    if (config_.script.empty())
        config_.script.emplace_back();
    for (const auto& entry : config_.script) {
        // The first entry with a given deviceId sets its device code; later entries with that id
        // share the same memory.
        if (memories_.count(entry.deviceId) != 0)
            continue;
        DeviceMemory memory;
        memory.deviceCode = entry.deviceCode;
        if (const auto model = findDeviceModel(entry.deviceCode))
            memory.program.assign(model->flashEnd * bytesPerAddress(*model), 0xFF);
        memory.eeprom.assign(eepromSize, 0xFF);
        memories_.emplace(entry.deviceId, std::move(memory));
    }
}

const DeviceMemory* DeviceProtocol::memory(unsigned deviceId) const {
    const auto found = memories_.find(deviceId);
    return found == memories_.end() ? nullptr : &found->second;
}

DeviceMemory& DeviceProtocol::currentMemory() {
    // The constructor made a memory for every script entry's id, so at() finds one.
    return memories_.at(identity().deviceId);
}

std::vector<Reply> DeviceProtocol::feed(std::span<const std::uint8_t> bytes) {
    std::vector<Reply> replies;
    for (const std::uint8_t byte : bytes)
        takeByte(byte, replies);
    return replies;
}

void DeviceProtocol::lineIdle() {
    if (pending_.empty())
        return;
    // Recorded as Malformed at address 0, with the number of bytes that were held as its length.
    recordViolation(ViolationKind::Malformed, 0, static_cast<std::uint32_t>(pending_.size()),
                    "incomplete frame starting " + hex(pending_[0]) + " dropped after " +
                        std::to_string(pending_.size()) + " bytes");
    pending_.clear();
}

void DeviceProtocol::linkDropped() {
    pending_.clear();
}

void DeviceProtocol::takeByte(std::uint8_t byte, std::vector<Reply>& replies) {
    // A poll byte value arriving inside a frame is taken as frame data.
    if (pending_.empty() && isPollByte(byte)) {
        answerPoll(byte, replies);
        return;
    }
    pending_.push_back(byte);
    // 0xCC is a complete one-byte frame only as a first byte.
    if (pending_.size() == 1 && byte == enterProgrammingByte) {
        completeFrame(FrameKind::EnterProgramming, replies);
        return;
    }
    // EEPROM frames have a fixed length and skip follow-up matching and the write-length check.
    if (pending_[0] == eepromMark) {
        if (pending_.size() == eepromFrameLength)
            completeFrame(FrameKind::Eeprom, replies);
        return;
    }
    switch (matchFollowUp(pending_)) {
    // Bytes that so far match a follow-up frame are held, even when they could also begin a write
    // frame, until they diverge.
    case Match::Prefix:
        return;
    case Match::Complete: {
        // Phrase is tested first in matchFollowUp, so a Complete that is not the whole phrase is
        // the command. Follow-ups get no reply and no sum check, and record whether the memory was
        // programmed when they arrived.
        const FrameKind kind = pending_.size() == phraseFrame_.size() && pending_ == phraseFrame_
                                   ? FrameKind::FollowUpPhrase
                                   : FrameKind::FollowUpCommand;
        followUps_.push_back({current_, kind, pending_, currentMemory().programmed});
        if (kind == FrameKind::FollowUpCommand && identity().moveOn == MoveOn::FollowUpReceived)
            moveOnDue_ = true;
        pending_.clear();
        return;
    }
    case Match::No:
        break;
    }
    // Unknown until the whole header is in.
    const auto length = writeFrameLength();
    if (length && pending_.size() == *length)
        completeFrame(FrameKind::Write, replies);
}

DeviceProtocol::Match DeviceProtocol::matchFollowUp(const std::vector<std::uint8_t>& frame) const {
    for (const std::span<const std::uint8_t> candidate :
         {std::span<const std::uint8_t>(phraseFrame_),
          std::span<const std::uint8_t>(followUpCommand)}) {
        if (isPrefixOf(frame, candidate))
            return frame.size() == candidate.size() ? Match::Complete : Match::Prefix;
    }
    return Match::No;
}

std::optional<std::size_t> DeviceProtocol::writeFrameLength() const {
    const auto model = findDeviceModel(identity().deviceCode);
    const std::size_t header = headerLength(model);
    if (pending_.size() < header)
        return std::nullopt;
    // PIC18 header 00 10 00 08 gives 4 + 8 + 1 = 13 bytes. A 16-bit length of 01 00 gives 5 + 256
    // + 1 = 262.
    const std::size_t data = header == 5 ? pending_[3] * 256u + pending_[4] : pending_[3];
    return header + data + 1;
}

void DeviceProtocol::answerPoll(std::uint8_t pollByte, std::vector<Reply>& replies) {
    // The identity changes before answering, so the new one answers this poll. Any poll, even one
    // this identity ignores, stops the application.
    moveOnIfDue();
    applicationRunning_ = false;
    const Identity& me = identity();
    // An unlisted poll byte gets no reply and is not counted.
    if (std::find(me.pollBytes.begin(), me.pollBytes.end(), pollByte) == me.pollBytes.end())
        return;
    std::vector<std::uint8_t> bytes;
    if (me.identMode == IdentMode::Basic) {
        bytes = {me.deviceCode, ack};
    } else {
        bytes = {extendedMark, me.biosVersion, me.deviceCode, me.boardIndex, me.prepCode, ack};
        if (me.sendRecord && me.biosVersion >= firstRecordVersion &&
            me.biosVersion <= lastRecordVersion) {
            // The record is sent only in extended mode, when the identity asks for it and its BIOS
            // version is 8 to 31.
            bytes.insert(bytes.end(), {recordMark, recordLength, 0x00});
            for (std::size_t i = 0; i < recordTextLength; ++i)
                bytes.push_back(
                    i < me.recordText.size() ? static_cast<std::uint8_t>(me.recordText[i]) : 0x00);
            // Each number goes low byte first: keepStart, then keepLength.
            for (const std::uint16_t number : {me.keepStart, me.keepLength}) {
                bytes.push_back(static_cast<std::uint8_t>(number));
                bytes.push_back(static_cast<std::uint8_t>(number >> 8));
            }
            bytes.push_back(ack);
        }
    }
    ++pollsAnswered_;
    addReply(replies, std::move(bytes), true, false);
}

void DeviceProtocol::moveOnIfDue() {
    // The last identity stays current; the flag is cleared either way.
    if (moveOnDue_ && current_ + 1 < config_.script.size())
        ++current_;
    moveOnDue_ = false;
}

void DeviceProtocol::completeFrame(FrameKind kind, std::vector<Reply>& replies) {
    const auto model = findDeviceModel(identity().deviceCode);
    FrameRecord record{current_, kind, 0, 0, FrameReply::Ack, false};
    if (kind == FrameKind::Write) {
        // Big-endian 24-bit address taken from the first three bytes.
        record.address = (pending_[0] << 16) | (pending_[1] << 8) | pending_[2];
        // Data bytes only, without the header and the trailing checksum byte.
        record.length = static_cast<std::uint32_t>(pending_.size() - headerLength(model) - 1);
    } else if (kind == FrameKind::Eeprom) {
        record.address = pending_[1];
        record.length = 1;
    }
    // The lone 0xCC cannot sum to 0 modulo 256, so it is not checked.
    const bool checksumOk = kind == FrameKind::EnterProgramming ||
                            std::accumulate(pending_.begin(), pending_.end(), 0u) % 256 == 0;
    // Faults match on kind and address. A matching silent fault wins over NAK, and so over a bad
    // sum.
    if (takeFault(config_.faults.silent, kind, record.address)) {
        record.reply = FrameReply::Silent;
    } else if (takeFault(config_.faults.nak, kind, record.address) || !checksumOk) {
        record.reply = FrameReply::Nak;
    } else if (kind == FrameKind::Write) {
        handleWrite(record);
    } else if (kind == FrameKind::Eeprom) {
        handleEeprom(record);
    }
    pending_.clear();
    frameLog_.push_back(record);
    if (record.reply != FrameReply::Silent)
        addReply(replies, {record.reply == FrameReply::Ack ? ack : nak}, false,
                 kind != FrameKind::EnterProgramming);
    // Every completed frame counts, silent ones too; a silent frame gets an empty reply to carry
    // the drop. A limit of 0 never matches, because the count is at least 1 here.
    if (++framesAnswered_ == config_.faults.dropLinkAfterFrames) {
        if (record.reply == FrameReply::Silent)
            replies.emplace_back();
        replies.back().dropLinkAfter = true;
    }
}

void DeviceProtocol::handleWrite(FrameRecord& record) {
    const auto model = findDeviceModel(identity().deviceCode);
    if (!model) {
        recordViolation(ViolationKind::OutsideProgramMemory, record.address, record.length,
                        "write frame to a device without program memory");
        return;
    }
    const std::size_t header = headerLength(model);
    // From 1 up to 64 bytes on PIC18, or 256 on the 16-bit family.
    if (record.length == 0 || record.length > maxFrameData(*model)) {
        recordViolation(ViolationKind::Malformed, record.address, record.length,
                        "write frame with a data length of " + std::to_string(record.length));
        return;
    }
    const std::uint32_t perAddress = bytesPerAddress(*model);
    // Converted to image bytes in 64 bits: 16-bit address 0x1000 starts at byte 0x2000.
    const std::uint64_t start = std::uint64_t{record.address} * perAddress;
    const std::uint64_t end = start + record.length;
    if (end > std::uint64_t{model->flashEnd} * perAddress) {
        recordViolation(ViolationKind::OutsideProgramMemory, record.address, record.length,
                        "write frame past the end of program memory");
        return;
    }
    const std::uint8_t version = identity().biosVersion;
    // Compares the end, so a frame ending exactly at the bootloader passes. PIC18F258 with BIOS 5:
    // fix block 0x8000 - 0x1C0 = 0x7E40, bootloader 0x7E80; 64 bytes at 0x7E40 fit.
    if (end > std::uint64_t{bootloaderStart(*model, version)} * perAddress) {
        recordViolation(ViolationKind::BootloaderAreaWrite, record.address, record.length,
                        "write frame reaching the bootloader from " +
                            hex(bootloaderStart(*model, version)));
        return;
    }
    // Each byte is XORed with the low byte of key plus address: key 0x10 at 0x120 gives 0x30. With
    // no key, data is stored as sent.
    const std::uint8_t key =
        config_.key ? static_cast<std::uint8_t>(*config_.key + record.address) : 0;
    DeviceMemory& memory = currentMemory();
    for (std::uint32_t i = 0; i < record.length; ++i)
        memory.program[start + i] = pending_[header + i] ^ key;
    record.stored = true;
    // Only a write starting exactly at the reset-vector block marks the memory programmed.
    if (record.address == fixProgramAddress(*model, version)) {
        memory.programmed = true;
        applicationRunning_ = true;
        if (identity().moveOn == MoveOn::ProgrammingCompleted)
            moveOnDue_ = true;
    }
}

void DeviceProtocol::handleEeprom(FrameRecord& record) {
    // Address is pending_[1], at most 255, inside the 256-byte EEPROM.
    if (pending_[3] != 0x01 || pending_[4] != 0x00) {
        recordViolation(ViolationKind::Malformed, record.address, record.length,
                        "EEPROM frame without the constant bytes 01 00");
        return;
    }
    currentMemory().eeprom[pending_[1]] = pending_[2];
    record.stored = true;
}

bool DeviceProtocol::takeFault(std::vector<FrameFault>& faults, FrameKind kind,
                               std::uint32_t address) {
    for (auto& fault : faults) {
        // The first matching entry with times left is used once and then counted down.
        if (fault.kind == kind && fault.address == address && fault.times > 0) {
            --fault.times;
            return true;
        }
    }
    return false;
}

void DeviceProtocol::addReply(std::vector<Reply>& replies, std::vector<std::uint8_t> bytes,
                              bool poll, bool flash) {
    const Faults& faults = config_.faults;
    // Configured garbage goes before the reply, chosen separately for poll and frame replies.
    const bool garbage = poll ? faults.garbageBeforePollReplies : faults.garbageBeforeFrameReplies;
    Reply reply;
    if (garbage)
        reply.bytes = faults.garbage;
    reply.bytes.insert(reply.bytes.end(), bytes.begin(), bytes.end());
    reply.afterFlashWrite = flash;
    replies.push_back(std::move(reply));
}

void DeviceProtocol::recordViolation(ViolationKind kind, std::uint32_t address,
                                     std::uint32_t length, std::string detail) {
    // Tagged with the index of the identity current when it happened.
    violations_.push_back({current_, kind, address, length, std::move(detail)});
}

} // namespace kv::sim
