// The simulated device from the wire: a real pseudo-terminal reached as COM<n> through a
// temporary port map, opened with the platform's serial calls.
#include "sim/simulated_device.h"
#include "tests/sim/sample_frames.h"
#include "tests/sim/wire_client.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::WireClient;

// Every test here serves on COM41 inside its own temporary port map.
constexpr int com = 41;

// The six-byte reply a poll must get under wireConfig().
const Bytes extendedV5 = {0x56, 0x05, 0x42, 0x02, 0x03, 0x4B};

// Sets bootloader version 5 and key 0x20, the key the frames in sample_frames.h are scrambled
// with; everything else stays at SimConfig's defaults.
SimConfig wireConfig() {
    SimConfig config;
    config.script[0].biosVersion = 5;
    config.key = 0x20;
    return config;
}

// Uses lstat, so a link whose target is gone still counts as existing.
bool linkExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

class SimulatedDeviceTest : public ::testing::Test {
  protected:
    kv::test::TempDir mapDir_;
    kv::test::ScopedEnv portsEnv_{"KESTROVAN_PORTS_DIR", mapDir_.path()};
};

TEST_F(SimulatedDeviceTest, IdentificationExchangePerMode) {
    SimConfig basic = wireConfig();
    basic.script[0].identMode = IdentMode::Basic;
    SimConfig withRecord = wireConfig();
    withRecord.script[0].biosVersion = 8;
    withRecord.script[0].recordText = "XY";
    withRecord.script[0].keepStart = 0x0F80;
    withRecord.script[0].keepLength = 0x0180;
    const struct {
        const char* name;
        SimConfig config;
        Bytes expected;
    } cases[] = {
        {"basic", basic, {0x42, 0x4B}},
        {"extended", wireConfig(), extendedV5},
        {"extended with record",
         withRecord,
         {0x56, 0x08, 0x42, 0x02, 0x03, 0x4B, 0x52, 0x1C, 0x00, 0x58, 0x59, 0,   0,
          0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   0,
          0,    0,    0,    0,    0,    0,    0,    0x80, 0x0F, 0x80, 0x01, 0x4B}},
    };
    // Each iteration destroys its device and client before the next starts, so all three cases can
    // start on COM41. The number of bytes read is the length of that case's expected reply.
    for (const auto& c : cases) {
        SimulatedDevice device(c.config);
        ASSERT_EQ(device.start(com), StartResult::Ok) << c.name;
        WireClient client(com);
        ASSERT_TRUE(client.isOpen()) << c.name;
        EXPECT_EQ(client.exchange({0xC2}, c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(SimulatedDeviceTest, AcceptedAndRejectedFrameAndTheDump) {
    SimulatedDevice device(wireConfig());
    ASSERT_EQ(device.start(com), StartResult::Ok);
    // The link is named COM<n> directly inside the mapped directory.
    EXPECT_EQ(device.linkPath(), mapDir_.path() + "/COM41");
    WireClient client(com);
    ASSERT_TRUE(client.isOpen());
    EXPECT_EQ(client.exchange({0xC2}, 6), extendedV5);
    // A single 0xCC byte is answered with K and counts as a logged frame.
    EXPECT_EQ(client.exchange({0xCC}, 1), Bytes{'K'});
    EXPECT_EQ(client.exchange(write100, 1), Bytes{'K'});
    Bytes damaged = write140;
    // Changing one byte of the 0x140 frame makes the device answer N and write nothing at that
    // address.
    damaged[5] = 0x55;
    EXPECT_EQ(client.exchange(damaged, 1), Bytes{'N'});

    const Bytes memory = device.programMemory();
    // Program memory is 32 KiB, and bytes that were never written read 0xFF.
    ASSERT_EQ(memory.size(), 0x8000u);
    EXPECT_EQ(Bytes(memory.begin() + 0x100, memory.begin() + 0x104),
              (Bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(Bytes(memory.begin() + 0x140, memory.begin() + 0x144),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // Line at 0x0100: 12 34 56 78 then twelve erased bytes.
    EXPECT_EQ(device.intelHex(), ":1001000012345678FFFFFFFFFFFFFFFFFFFFFFFFE7\n"
                                 ":00000001FF\n");
    const auto log = device.frameLog();
    // The three entries are the 0xCC frame, write100 and the damaged frame; the 0xC2 poll is not
    // logged.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].reply, FrameReply::Ack);
    EXPECT_EQ(log[2].reply, FrameReply::Nak);
    EXPECT_EQ(log[2].address, 0x140u);
    // No write touched a guarded area, so the safety record is empty.
    EXPECT_TRUE(device.safetyRecord().empty());
}

TEST_F(SimulatedDeviceTest, SafetyRecordCatchesBootloaderWriteFromTheWire) {
    SimulatedDevice device(wireConfig());
    ASSERT_EQ(device.start(com), StartResult::Ok);
    WireClient client(com);
    // The write to 0x7E80 is still answered with K, but the device records a violation and leaves
    // the byte erased instead of storing the data.
    EXPECT_EQ(client.exchange({0x00, 0x7E, 0x80, 0x01, 0xAB, 0x56}, 1), Bytes{'K'});
    const auto record = device.safetyRecord();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].kind, ViolationKind::BootloaderAreaWrite);
    EXPECT_EQ(record[0].address, 0x7E80u);
    EXPECT_EQ(device.programMemory()[0x7E80], 0xFF);
}

TEST_F(SimulatedDeviceTest, KeepsServingWhileTheUpdaterClosesAndReopens) {
    SimulatedDevice device(wireConfig());
    ASSERT_EQ(device.start(com), StartResult::Ok);
    // A new client each round closes and reopens the port while the device keeps running.
    for (int round = 0; round < 3; ++round) {
        WireClient client(com);
        ASSERT_TRUE(client.isOpen()) << round;
        EXPECT_EQ(client.exchange({0xC5}, 6), extendedV5) << round;
    }
    // 0xC5 counts as a poll just like 0xC2: three rounds give three answered polls.
    EXPECT_EQ(device.status().pollsAnswered, 3u);
}

TEST_F(SimulatedDeviceTest, StopRemovesTheLinkAndAnOccupiedNameIsRefused) {
    SimulatedDevice device(wireConfig());
    ASSERT_EQ(device.start(com), StartResult::Ok);
    EXPECT_TRUE(linkExists(device.linkPath()));
    SimulatedDevice second(wireConfig());
    // While the first device holds the COM41 link, a second start on that number is refused.
    EXPECT_EQ(second.start(com), StartResult::ComInUse);
    device.stop();
    EXPECT_FALSE(linkExists(device.linkPath()));
    EXPECT_FALSE(device.status().linkUp);

    SimConfig twoCodesOneDevice = wireConfig();
    // The copied step keeps step 0's deviceId, so one device with two codes makes a bad
    // configuration.
    twoCodesOneDevice.script.push_back(twoCodesOneDevice.script[0]);
    twoCodesOneDevice.script[1].deviceCode = 0x46;
    EXPECT_EQ(SimulatedDevice(twoCodesOneDevice).start(com), StartResult::BadConfig);
}

TEST_F(SimulatedDeviceTest, NakAndSilenceOnChosenFrames) {
    SimConfig config = wireConfig();
    // Each fault entry gives kind, address and count: two NAKs for writes at 0x100, and one
    // silence for a write at 0x140.
    config.faults.nak = {{FrameKind::Write, 0x100, 2}};
    config.faults.silent = {{FrameKind::Write, 0x140, 1}};
    SimulatedDevice device(config);
    ASSERT_EQ(device.start(com), StartResult::Ok);
    WireClient client(com);
    EXPECT_EQ(client.exchange(write100, 1), Bytes{'N'});
    EXPECT_EQ(client.exchange(write100, 1), Bytes{'N'});
    EXPECT_EQ(client.exchange(write100, 1), Bytes{'K'});
    client.send(write140);
    // The silent frame gets no reply, so the test waits until the device has counted it (three
    // writes at 0x100 plus this one) before resending.
    ASSERT_TRUE(device.waitUntil([](const SimStatus& s) { return s.framesReceived == 4; }));
    EXPECT_EQ(client.exchange(write140, 1), Bytes{'K'}) << "nothing was sent for the silent one";
    EXPECT_EQ(device.frameLog()[3].reply, FrameReply::Silent);
    // The resent 0x140 frame got K, and its first data byte is in memory.
    EXPECT_EQ(device.programMemory()[0x140], 0x12);
}

TEST_F(SimulatedDeviceTest, GarbageBeforeRepliesAndSplitReplies) {
    SimConfig config = wireConfig();
    config.faults.garbage = {0x00, 0x11};
    config.faults.garbageBeforePollReplies = true;
    // Replies go out in pieces of two bytes with 100 ms between them. Here the first piece is the
    // two garbage bytes, and read(6) gathers the identification from the pieces after it.
    config.faults.splitBytes = 2;
    config.faults.splitPause = 100ms;
    SimulatedDevice device(config);
    ASSERT_EQ(device.start(com), StartResult::Ok);
    WireClient client(com);
    client.send({0xC2});
    EXPECT_EQ(client.readSome(), (Bytes{0x00, 0x11})) << "the first piece comes alone";
    EXPECT_EQ(client.read(6), extendedV5);
    // Frame replies carry no garbage in this configuration, so the write's reply is the single K.
    EXPECT_EQ(client.exchange(write100, 1), Bytes{'K'}) << "frame replies without garbage";
}

TEST_F(SimulatedDeviceTest, LineTimingAndFlashDelayHoldTheReplyBack) {
    SimConfig config = wireConfig();
    config.timing.lineTiming = true;
    config.timing.baudRate = 1200; // 9 frame bytes + 1 reply byte: 91.7 ms
    config.timing.flashWriteDelay = 150ms;
    SimulatedDevice device(config);
    ASSERT_EQ(device.start(com), StartResult::Ok);
    WireClient client(com);
    const auto sent = Clock::now();
    EXPECT_EQ(client.exchange(write100, 1), Bytes{'K'});
    // 91.7 ms of line time plus the 150 ms flash delay makes 241.7 ms, so the reply cannot arrive
    // sooner than 241 ms.
    EXPECT_GE(Clock::now() - sent, 241ms);
}

TEST_F(SimulatedDeviceTest, DropsTheLinkAndComesBackWithMemoryKept) {
    SimConfig config = wireConfig();
    // The link drops after the first frame, and a new one appears 300 ms later.
    config.faults.dropLinkAfterFrames = 1;
    config.faults.replugAfter = 300ms;
    SimulatedDevice device(config);
    ASSERT_EQ(device.start(com), StartResult::Ok);
    const std::string firstPath = device.devicePath();
    {
        WireClient client(com);
        EXPECT_EQ(client.exchange(write100, 1), Bytes{'K'}) << "the last reply still arrives";
        ASSERT_TRUE(device.waitUntil([](const SimStatus& s) { return !s.linkUp; }));
        EXPECT_FALSE(linkExists(device.linkPath()));
        // Reading after the drop ends in a hang-up within the one-second deadline.
        client.read(1, 1s);
        EXPECT_TRUE(client.hungUp());
    }
    // Generation 2 is the link that came back.
    ASSERT_TRUE(device.waitUntil([](const SimStatus& s) { return s.linkGeneration == 2; }));
    EXPECT_TRUE(linkExists(device.linkPath()));
    WireClient client(com);
    ASSERT_TRUE(client.isOpen());
    EXPECT_EQ(client.exchange({0xC2}, 6), extendedV5);
    // The write made after the replug sits next to the write from before the drop, so memory
    // survived it.
    EXPECT_EQ(client.exchange(write140, 1), Bytes{'K'});
    EXPECT_EQ(device.programMemory()[0x100], 0x12);
    EXPECT_EQ(device.programMemory()[0x140], 0x12);
}

TEST_F(SimulatedDeviceTest, ChatteringApplicationStopsWhenPolled) {
    SimConfig config = wireConfig();
    config.faults.chatterText = "app";
    // After 50 ms without traffic following the fix frame, the device starts sending "app" over
    // and over.
    config.faults.chatterAfterIdle = 50ms;
    SimulatedDevice device(config);
    ASSERT_EQ(device.start(com), StartResult::Ok);
    WireClient client(com);
    EXPECT_EQ(client.exchange(fix7E40, 1), Bytes{'K'});
    ASSERT_TRUE(device.waitUntil([](const SimStatus& s) { return s.chattering; }));
    // Six bytes are two copies of the chatter text.
    EXPECT_EQ(client.read(6), (Bytes{'a', 'p', 'p', 'a', 'p', 'p'}));
    client.send({0xC2});
    ASSERT_TRUE(device.waitUntil([](const SimStatus& s) { return s.pollsAnswered == 1; }));
    EXPECT_FALSE(device.status().chattering);
    // What was on its way before the poll, then the identification, then silence.
    Bytes tail;
    // Collects pieces until 500 ms pass with nothing arriving, so both the chatter already sent
    // and the identification are read before the loop ends.
    for (Bytes piece = client.readSome(500ms); !piece.empty(); piece = client.readSome(500ms))
        tail.insert(tail.end(), piece.begin(), piece.end());
    ASSERT_GE(tail.size(), extendedV5.size());
    EXPECT_EQ(Bytes(tail.end() - 6, tail.end()), extendedV5);
}

} // namespace
} // namespace kv::sim
