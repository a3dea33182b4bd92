// The device's protocol rules, fed byte by byte without a pseudo-terminal.
#include "sim/device_protocol.h"
#include "tests/sim/sample_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every test device starts from one scripted identity, key 0x20, and the phrase a follow-up frame
// must carry; tests needing another identity pass it in.
SimConfig testConfig(Identity identity = {}) {
    SimConfig config;
    config.script = {identity};
    config.key = 0x20;
    config.followUpPhrase = "ABCDEFGHIJKLMNO";
    return config;
}

// feed may return several replies for one call; their bytes are joined so a test compares one
// sequence, empty when the device stayed silent.
Bytes replyBytes(const std::vector<Reply>& replies) {
    Bytes all;
    for (const auto& reply : replies)
        all.insert(all.end(), reply.bytes.begin(), reply.bytes.end());
    return all;
}

Bytes send(DeviceProtocol& device, const Bytes& bytes) {
    return replyBytes(device.feed(bytes));
}

// Carries the configured follow-up phrase, so the device records it as a follow-up, not a write.
const Bytes phraseFrame = {0x00, 0x0F, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
                           0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x04, 0x47};
const Bytes followUpCommand = {0x04, 0x00, 0x00, 0x04};

// Reads the first scripted identity's program memory. Untouched bytes read 0xFF, as the neighbour
// checks below show.
Bytes plain(const DeviceProtocol& device, std::size_t from, std::size_t count) {
    const auto& program = device.memory(0)->program;
    return {program.begin() + static_cast<std::ptrdiff_t>(from),
            program.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(DeviceProtocol, IdentificationBytesPerMode) {
    Identity basic;
    basic.identMode = IdentMode::Basic;
    Identity version5;
    version5.biosVersion = 5;
    Identity version9;
    version9.recordText = "ABC";
    version9.keepStart = 0x1234;
    version9.keepLength = 0x0100;
    Identity version32;
    version32.biosVersion = 32;
    Identity onlyC5;
    onlyC5.identMode = IdentMode::Basic;
    onlyC5.pollBytes = {0xC5};
    // The record reply is the six-byte extended identification, then 'R' with length 28. That
    // length covers 24 bytes of NUL-padded text plus keep start and keep length, each low byte
    // first. A final 'K' ends it.
    const Bytes recordReply = {0x56, 0x09, 0x42, 0x02, 0x03, 0x4B, // extended identification
                               0x52, 0x1C, 0x00,                   // 'R', length 28, skipped byte
                               0x41, 0x42, 0x43, 0,    0,    0,    0, 0, 0,
                               0,    0,    0,    0,    0,    0,             // text, NUL padded
                               0,    0,    0,    0,    0,    0,    0, 0, 0, //
                               0x34, 0x12, 0x00, 0x01, // keep start, keep length
                               0x4B};
    // Basic mode answers two bytes and extended mode six, with the BIOS version second. When
    // pollBytes is set, other poll bytes get no reply.
    const struct {
        const char* name;
        Identity identity;
        std::uint8_t poll;
        Bytes expected;
    } cases[] = {
        {"basic", basic, 0xC2, {0x42, 0x4B}},
        {"extended, version 5", version5, 0xC6, {0x56, 0x05, 0x42, 0x02, 0x03, 0x4B}},
        {"extended, version 9 with record", version9, 0xC5, recordReply},
        {"extended, version 32", version32, 0xC2, {0x56, 0x20, 0x42, 0x02, 0x03, 0x4B}},
        {"poll byte not answered", onlyC5, 0xC2, {}},
        {"poll byte answered", onlyC5, 0xC5, {0x42, 0x4B}},
    };
    for (const auto& c : cases) {
        DeviceProtocol device(testConfig(c.identity));
        EXPECT_EQ(send(device, {c.poll}), c.expected) << c.name;
    }
}

TEST(DeviceProtocol, CorrectFrameIsStoredDescrambledAndAcknowledged) {
    DeviceProtocol device(testConfig());
    // The write is acknowledged with 'K' and its data appears descrambled at 0x100. Addresses 0xFF
    // and 0x104 still hold 0xFF, so exactly four bytes were written.
    EXPECT_EQ(send(device, write100), (Bytes{'K'}));
    EXPECT_EQ(plain(device, 0x100, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(plain(device, 0xFF, 1), (Bytes{0xFF}));
    EXPECT_EQ(plain(device, 0x104, 1), (Bytes{0xFF}));
    ASSERT_EQ(device.frameLog().size(), 1u);
    EXPECT_EQ(device.frameLog()[0].address, 0x100u);
    EXPECT_EQ(device.frameLog()[0].length, 4u);
    EXPECT_TRUE(device.frameLog()[0].stored);
    EXPECT_TRUE(device.safetyRecord().empty());
}

TEST(DeviceProtocol, KeyDependsOnTheFrameAddress) {
    DeviceProtocol device(testConfig());
    EXPECT_EQ(send(device, write140), (Bytes{'K'}));
    EXPECT_EQ(plain(device, 0x140, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));

    SimConfig plainConfig = testConfig();
    // Resetting the key changes what the same frame stores, so the key takes part in descrambling.
    plainConfig.key.reset();
    DeviceProtocol unkeyed(plainConfig);
    EXPECT_EQ(send(unkeyed, write140), (Bytes{'K'}));
    EXPECT_EQ(plain(unkeyed, 0x140, 4), (Bytes{0x72, 0x54, 0x36, 0x18}));
}

TEST(DeviceProtocol, SixteenBitFrameUsesTwoLengthBytesAndAddressUnits) {
    Identity dspic;
    dspic.deviceCode = 0xFC;
    DeviceProtocol device(testConfig(dspic));
    // Address 0x80 (byte 0x100), length 00 04, key 0x20 + 0x80.
    EXPECT_EQ(send(device, {0x00, 0x00, 0x80, 0x00, 0x04, 0xB2, 0x94, 0xF6, 0xD8, 0x68}),
              (Bytes{'K'}));
    EXPECT_EQ(plain(device, 0x100, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    // Device code 0xFC has 0xAC00 two-byte units of program memory, so 0x15800 bytes.
    EXPECT_EQ(device.memory(0)->program.size(), 0xAC00u * 2);
}

TEST(DeviceProtocol, OneChangedByteIsRejectedAndNothingStored) {
    // Flipping the low bit at any of these positions gets 'N', a Nak log entry and no stored
    // bytes.
    const std::size_t positions[] = {4, 6, 8};
    for (const std::size_t position : positions) {
        DeviceProtocol device(testConfig());
        Bytes damaged = write100;
        damaged[position] ^= 0x01;
        EXPECT_EQ(send(device, damaged), (Bytes{'N'})) << position;
        EXPECT_EQ(plain(device, 0x100, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF})) << position;
        ASSERT_EQ(device.frameLog().size(), 1u);
        EXPECT_EQ(device.frameLog()[0].reply, FrameReply::Nak);
        EXPECT_FALSE(device.frameLog()[0].stored);
    }
}

TEST(DeviceProtocol, EepromFrameAndEnterProgramming) {
    DeviceProtocol device(testConfig());
    // 0xCC enters programming and is logged like a frame, so the log holds three entries after the
    // two EEPROM frames.
    EXPECT_EQ(send(device, {0xCC}), (Bytes{'K'}));
    EXPECT_EQ(send(device, {0x40, 0x05, 0x99, 0x01, 0x00, 0x21}), (Bytes{'K'}));
    EXPECT_EQ(device.memory(0)->eeprom[5], 0x99);
    // Changing only the data byte makes the frame refused with 'N', and the earlier 0x99 stays.
    EXPECT_EQ(send(device, {0x40, 0x05, 0x98, 0x01, 0x00, 0x21}), (Bytes{'N'}));
    EXPECT_EQ(device.memory(0)->eeprom[5], 0x99);
    ASSERT_EQ(device.frameLog().size(), 3u);
    EXPECT_EQ(device.frameLog()[0].kind, FrameKind::EnterProgramming);
    EXPECT_EQ(device.frameLog()[1].kind, FrameKind::Eeprom);
}

TEST(DeviceProtocol, SafetyRecordCatchesWritesOutsideTheApplicationArea) {
    Identity version4;
    version4.biosVersion = 4;
    Identity dspic;
    dspic.deviceCode = 0xFC;
    // 65 zero data bytes at address 0: one more than a PIC18 block.
    Bytes tooLong(4 + 65 + 1, 0x00);
    tooLong[3] = 0x41;
    tooLong.back() = 0xBF;
    const struct {
        const char* name;
        Identity identity;
        Bytes frame;
        ViolationKind kind;
    } cases[] = {
        {"first bootloader byte, version 9",
         {},
         {0x00, 0x7E, 0x80, 0x01, 0xAB, 0x56},
         ViolationKind::BootloaderAreaWrite},
        {"first bootloader byte, version 4",
         version4,
         {0x00, 0x7F, 0x00, 0x01, 0xFF, 0x81},
         ViolationKind::BootloaderAreaWrite},
        {"past the end of flash",
         {},
         {0x00, 0x80, 0x00, 0x01, 0xFF, 0x80},
         ViolationKind::OutsideProgramMemory},
        {"16-bit bootloader start",
         dspic,
         {0x00, 0xA8, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0x58},
         ViolationKind::BootloaderAreaWrite},
        {"PIC18 frame longer than a block", {}, tooLong, ViolationKind::Malformed},
    };
    for (const auto& c : cases) {
        DeviceProtocol device(testConfig(c.identity));
        // Each bad write is still answered 'K', but it lands once in the safety record with its
        // kind and is not stored.
        EXPECT_EQ(send(device, c.frame), (Bytes{'K'})) << c.name;
        ASSERT_EQ(device.safetyRecord().size(), 1u) << c.name;
        EXPECT_EQ(device.safetyRecord()[0].kind, c.kind) << c.name;
        EXPECT_FALSE(device.frameLog()[0].stored) << c.name;
    }
    // The blocks just below the bootloader are the application's.
    const struct {
        Identity identity;
        Bytes frame;
    } allowed[] = {
        {{}, fix7E40},
        {version4, {0x00, 0x7E, 0xC0, 0x01, 0xFF, 0xC2}},
        {dspic, {0x00, 0xA7, 0x80, 0x00, 0x02, 0xFF, 0xFF, 0xD9}},
    };
    for (const auto& a : allowed) {
        DeviceProtocol device(testConfig(a.identity));
        // Writes just below the bootloader start are stored, leave the record empty and mark the
        // memory as programmed.
        EXPECT_EQ(send(device, a.frame), (Bytes{'K'}));
        EXPECT_TRUE(device.safetyRecord().empty());
        EXPECT_TRUE(device.memory(0)->programmed);
    }
}

TEST(DeviceProtocol, IncompleteFrameIsDroppedWhenTheLineGoesQuiet) {
    DeviceProtocol device(testConfig());
    // Five bytes of a longer frame get no reply and leave the frame open.
    EXPECT_EQ(send(device, {0x00, 0x01, 0x00, 0x04, 0x32}), Bytes{});
    EXPECT_TRUE(device.frameInProgress());
    // lineIdle drops the partial frame and records it as Malformed, after which a poll is answered
    // again.
    device.lineIdle();
    EXPECT_FALSE(device.frameInProgress());
    ASSERT_EQ(device.safetyRecord().size(), 1u);
    EXPECT_EQ(device.safetyRecord()[0].kind, ViolationKind::Malformed);
    EXPECT_EQ(send(device, {0xC2}).front(), 0x56);
}

TEST(DeviceProtocol, FollowUpFramesAreRecordedNotMalformed) {
    DeviceProtocol device(testConfig());
    // Writing the block below the bootloader completes programming and starts the application, and
    // the next poll stops it.
    send(device, fix7E40);
    EXPECT_TRUE(device.applicationRunning());
    send(device, {0xC2});
    EXPECT_FALSE(device.applicationRunning());
    // Follow-up frames get no reply and go only to followUps, marked as after programming. The
    // frame log keeps its single write and the safety record stays empty.
    EXPECT_EQ(send(device, phraseFrame), Bytes{});
    EXPECT_EQ(send(device, followUpCommand), Bytes{});
    ASSERT_EQ(device.followUps().size(), 2u);
    EXPECT_EQ(device.followUps()[0].kind, FrameKind::FollowUpPhrase);
    EXPECT_EQ(device.followUps()[0].bytes, phraseFrame);
    EXPECT_TRUE(device.followUps()[0].afterProgramming);
    EXPECT_EQ(device.followUps()[1].kind, FrameKind::FollowUpCommand);
    EXPECT_TRUE(device.safetyRecord().empty());
    EXPECT_EQ(device.frameLog().size(), 1u);
}

TEST(DeviceProtocol, WriteFrameSharingThePhrasePrefixIsStillAWriteFrame) {
    DeviceProtocol device(testConfig());
    // Address 0x0F41, one data byte: starts like the phrase frame, then parts ways.
    EXPECT_EQ(send(device, {0x00, 0x0F, 0x41, 0x01, 0x20, 0x8F}), (Bytes{'K'}));
    EXPECT_TRUE(device.followUps().empty());
    EXPECT_EQ(device.frameLog().size(), 1u);
}

TEST(DeviceProtocol, ScriptPresentsXThenXAgainThenY) {
    Identity x;
    // x moves on once programming completes and its copy once a follow-up arrives; y differs by
    // device code, which the poll reply carries at index 2.
    x.moveOn = MoveOn::ProgrammingCompleted;
    Identity xAgain = x;
    xAgain.moveOn = MoveOn::FollowUpReceived;
    Identity y;
    y.deviceCode = 0x46;
    y.deviceId = 1;
    SimConfig config = testConfig();
    config.script = {x, xAgain, y};
    DeviceProtocol device(config);

    EXPECT_EQ(send(device, {0xC2}).at(2), 0x42);
    send(device, write100);
    // A write at 0x100 alone does not complete programming, so the script stays on its first
    // entry.
    EXPECT_EQ(send(device, {0xC2}).at(2), 0x42) << "not programmed yet";
    send(device, fix7E40);
    EXPECT_EQ(send(device, {0xC2}).at(2), 0x42);
    // The write below the bootloader completes programming, so the device now presents the second
    // entry, which still answers 0x42.
    EXPECT_EQ(device.currentIdentity(), 1u);
    send(device, phraseFrame);
    send(device, followUpCommand);
    // The follow-up moves the script on to y; the follow-up itself is recorded against entry 1,
    // which received it.
    EXPECT_EQ(send(device, {0xC2}).at(2), 0x46);
    EXPECT_EQ(device.currentIdentity(), 2u);
    EXPECT_EQ(device.followUps().at(0).identity, 1u);
    // Each entry has its own memory: y's program memory is 0x2000 bytes, and the first entry still
    // holds its write.
    EXPECT_EQ(device.memory(1)->program.size(), 0x2000u);
    EXPECT_EQ(device.memory(0)->program[0x100], 0x12) << "X keeps its memory";
}

TEST(DeviceProtocol, FaultsOnChosenFrames) {
    SimConfig config = testConfig();
    // Each fault names a frame kind, an address and a count. The first two writes at 0x100 are
    // refused and the third is stored, and one write at 0x140 gets no reply.
    config.faults.nak = {{FrameKind::Write, 0x100, 2}};
    config.faults.silent = {{FrameKind::Write, 0x140, 1}};
    config.faults.garbage = {0x00, 0x11};
    config.faults.garbageBeforeFrameReplies = true;
    // Polls are not counted as frames: after three writes at 0x100, one at 0x140 and a poll, the
    // next write is the fifth frame, and its reply asks to drop the link.
    config.faults.dropLinkAfterFrames = 5;
    DeviceProtocol device(config);
    EXPECT_EQ(send(device, write100), (Bytes{0x00, 0x11, 'N'}));
    EXPECT_EQ(send(device, write100), (Bytes{0x00, 0x11, 'N'}));
    EXPECT_EQ(plain(device, 0x100, 1), Bytes{0xFF});
    EXPECT_EQ(send(device, write100), (Bytes{0x00, 0x11, 'K'}));
    EXPECT_EQ(plain(device, 0x100, 1), Bytes{0x12});
    EXPECT_EQ(send(device, write140), Bytes{});
    EXPECT_EQ(plain(device, 0x140, 1), Bytes{0xFF});
    // The silent write is the fourth log entry and was not stored.
    EXPECT_EQ(device.frameLog().at(3).reply, FrameReply::Silent);
    // Garbage goes only before frame replies, so the poll reply still starts with its own first
    // byte.
    EXPECT_EQ(send(device, {0xC2}).front(), 0x56) << "no garbage before poll replies";
    const auto fifth = device.feed(write140);
    ASSERT_EQ(fifth.size(), 1u);
    EXPECT_TRUE(fifth[0].dropLinkAfter);
    EXPECT_TRUE(fifth[0].afterFlashWrite);
}

} // namespace
} // namespace kv::sim
