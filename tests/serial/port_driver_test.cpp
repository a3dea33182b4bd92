/*
 * Drives the serial port functions against a pseudo-terminal that the fixture links into the port
 * map folder. Each test checks both what the slot table records and what the device itself holds.
 * portOpen fills a slot of the shared portTable, and portSend, portCheck, setModemLines and
 * portClose then act on that slot by index. TearDown resets the table so each test starts with
 * every slot closed.
 */
#include "serial/port_driver.h"
#include "tests/support/pty_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kv {
namespace {

constexpr std::uint8_t noParity = 0;
constexpr std::uint8_t twoStopBits = 2;

class PortDriverTest : public ::testing::Test {
  protected:
    // portTable outlives each fixture, so without this reset an open slot and its handle would
    // carry into the next test.
    void TearDown() override { resetPortTable(); }

    // Opens at 115200 baud with no parity, two stop bits, eight data bits and no direction
    // control.
    PortSlot* openEngineLine(int index) {
        return portOpen(index, 115200, noParity, twoStopBits, 8, false, 0);
    }

    test::PtyPort pty{7};
};

TEST_F(PortDriverTest, AppliesTheEngineLineSettingsToTheDevice) {
    PortSlot* slot = openEngineLine(pty.portIndex());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->isOpen, 1);
    EXPECT_EQ(slot->slotIndex, pty.portIndex());

    // tcgetattr reads the settings back from the open descriptor, so these checks see what the
    // device holds, not what the slot recorded.
    termios tio{};
    ASSERT_EQ(tcgetattr(static_cast<int>(slot->handle.native()), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    EXPECT_EQ(cfgetispeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_TRUE(tio.c_cflag & CLOCAL);
    // Raw mode: no flow control, line-end translation, echo, signals or output processing, so
    // every byte passes as sent.
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    // With VMIN and VTIME at zero a read returns at once with whatever is waiting, which the
    // quiet-line test relies on.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST_F(PortDriverTest, SentBytesArriveUnchangedAtTheOtherEnd) {
    ASSERT_NE(openEngineLine(pty.portIndex()), nullptr);
    // Bytes a cooked line would change: CR, LF, XON, XOFF, DEL, 0xFF.
    const std::vector<std::uint8_t> frame = {0xC5, 0x0D, 0x0A, 0x11, 0x13, 0x7F, 0xFF, 0x00};
    // pty.read collects frame.size() bytes from the other end, so any dropped or translated byte
    // makes the vectors differ.
    EXPECT_EQ(portSend(pty.portIndex(), frame.data(), frame.size()), sendWritten);
    EXPECT_EQ(pty.read(frame.size()), frame);
}

TEST_F(PortDriverTest, ReadsNeverBlockOnAQuietLine) {
    PortSlot* slot = openEngineLine(pty.portIndex());
    ASSERT_NE(slot, nullptr);
    std::uint8_t buffer[16];
    EXPECT_EQ(platform::commRead(slot->handle, buffer, sizeof buffer), 0);
}

TEST_F(PortDriverTest, ReopeningAnOpenSlotKeepsItsBuffer) {
    // A second portOpen on an open index must return the same slot without replacing its buffer,
    // and the port stays usable.
    PortSlot* first = openEngineLine(pty.portIndex());
    ASSERT_NE(first, nullptr);
    const std::uint8_t* buffer = first->slotBuffer.get();
    ASSERT_NE(buffer, nullptr);
    PortSlot* second = openEngineLine(pty.portIndex());
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->slotBuffer.get(), buffer);
    EXPECT_EQ(portCheck(pty.portIndex()), checkUsable);
}

TEST_F(PortDriverTest, CloseReleasesTheSlotAndItsBuffer) {
    ASSERT_NE(openEngineLine(pty.portIndex()), nullptr);
    // After close the slot is marked closed and its buffer freed, and a send reports sendFailed
    // instead of writing.
    portClose(pty.portIndex());
    EXPECT_EQ(portTable[pty.portIndex()].isOpen, 0);
    EXPECT_EQ(portTable[pty.portIndex()].slotBuffer, nullptr);
    EXPECT_EQ(portCheck(pty.portIndex()), checkNotOpen);
    const std::uint8_t byte = 0x55;
    EXPECT_EQ(portSend(pty.portIndex(), &byte, 1), sendFailed);
}

TEST_F(PortDriverTest, IndexesOutsideTheTableAreRefusedWithoutTouchingASlot) {
    // Index 256 is accepted in the last-slot test, so 257 is the first refused index above it, and
    // -1 checks the lower bound.
    for (const int index : {-1, 257, 1000}) {
        EXPECT_EQ(openEngineLine(index), nullptr) << index;
        EXPECT_EQ(portCheck(index), checkNotOpen) << index;
        EXPECT_EQ(setModemLines(index, 0), 0) << index;
        portClose(index);
    }
    // Even the refused calls must leave every slot closed, so no out-of-range index reaches a real
    // slot.
    for (const auto& slot : portTable)
        EXPECT_EQ(slot.isOpen, 0);
}

TEST_F(PortDriverTest, LastSlotIsComTwoHundredFiftySeven) {
    // Index n opens the device linked as COM n+1, so linking COM257 makes index 256 the last slot.
    pty.linkAs(257);
    PortSlot* slot = openEngineLine(256);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->slotIndex, 256);
}

TEST_F(PortDriverTest, MissingDeviceFailsCleanly) {
    // No link exists for the next index. The failed open leaves that slot closed but still records
    // the slot's own index.
    PortSlot* slot = openEngineLine(pty.portIndex() + 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(portTable[pty.portIndex() + 1].isOpen, 0);
    EXPECT_EQ(portTable[pty.portIndex() + 1].slotIndex, pty.portIndex() + 1);
}

TEST_F(PortDriverTest, LinkToSomethingOtherThanACharacterDeviceFails) {
    const std::string target = pty.portMapDir() + "/not-a-device";
    { const int fd = ::open(target.c_str(), O_CREAT | O_WRONLY, 0600); ::close(fd); }
    const std::string fifo = pty.portMapDir() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Index 2 maps to COM3, a link to a regular file, and index 3 maps to COM4, a link to a FIFO;
    // both opens must be refused.
    ASSERT_EQ(symlink(target.c_str(), (pty.portMapDir() + "/COM3").c_str()), 0);
    ASSERT_EQ(symlink(fifo.c_str(), (pty.portMapDir() + "/COM4").c_str()), 0);
    EXPECT_EQ(openEngineLine(2), nullptr);
    EXPECT_EQ(openEngineLine(3), nullptr);
}

TEST_F(PortDriverTest, PortHeldByAnotherProgramCannotBeOpened) {
    // flock is what keeps a second updater off the port, root included.
    const int other = ::open(pty.devicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // LOCK_NB makes flock fail at once if the lock is held instead of waiting, so the test cannot
    // hang here.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(openEngineLine(pty.portIndex()), nullptr);
    EXPECT_EQ(portTable[pty.portIndex()].isOpen, 0);
    // The refusal is recorded as EBUSY; once the other descriptor closes, its lock is released and
    // the open succeeds.
    EXPECT_EQ(portTable[pty.portIndex()].lastOsError, EBUSY);
    ::close(other);
    EXPECT_NE(openEngineLine(pty.portIndex()), nullptr);
}

TEST_F(PortDriverTest, ModemLinesOnAClosedSlotChangeNothing) {
    EXPECT_EQ(setModemLines(pty.portIndex(), 0), 0);
    EXPECT_EQ(setModemLines(pty.portIndex(), 1), 0);
    EXPECT_EQ(portTable[pty.portIndex()].isOpen, 0);
}

TEST_F(PortDriverTest, DirectionControlledSendReadsBackAndDropsTheEcho) {
    // The true argument turns on direction control, so the send expects its own bytes echoed back
    // from the bus.
    ASSERT_NE(portOpen(pty.portIndex(), 115200, noParity, twoStopBits, 8, true, 0), nullptr);
    const std::vector<std::uint8_t> frame = {0x01, 0x02, 0x03, 0x04};
    // The bus echoes what was sent, then the device answers.
    pty.write(frame);
    // The echo and the answer are queued before sending, so the read-back finds them already
    // waiting.
    pty.write({'K'});
    EXPECT_EQ(portSend(pty.portIndex(), frame.data(), frame.size()), sendWritten);
    EXPECT_EQ(pty.read(frame.size()), frame);
    std::uint8_t reply[8];
    long got = 0;
    // Reads return at once, so this polls up to 200 times. Getting exactly the one 'K' shows that
    // the send consumed the echo and left only the answer.
    for (int tries = 0; tries < 200 && got == 0; ++tries)
        got = platform::commRead(portTable[pty.portIndex()].handle, reply, sizeof reply);
    ASSERT_EQ(got, 1);
    EXPECT_EQ(reply[0], 'K');
}

TEST_F(PortDriverTest, DirectionControlledSendSucceedsWithoutEcho) {
    ASSERT_NE(portOpen(pty.portIndex(), 115200, noParity, twoStopBits, 8, true, 0), nullptr);
    const std::uint8_t byte = 0x42;
    // With nothing echoed, the send still reports sendWritten.
    EXPECT_EQ(portSend(pty.portIndex(), &byte, 1), sendWritten);
}

TEST_F(PortDriverTest, VanishedDeviceMakesReadsEmptyAndWritesFail) {
    PortSlot* slot = openEngineLine(pty.portIndex());
    ASSERT_NE(slot, nullptr);
    pty.hangUp();
    std::uint8_t buffer[16];
    // After the hang-up a read returns zero or an error instead of blocking.
    EXPECT_LE(platform::commRead(slot->handle, buffer, sizeof buffer), 0);
    const std::vector<std::uint8_t> frame(64, 0xAA);
    // The failed send leaves a nonzero OS error in the slot.
    EXPECT_EQ(portSend(pty.portIndex(), frame.data(), frame.size()), sendFailed);
    EXPECT_NE(slot->lastOsError, 0);
}

} // namespace
} // namespace kv
