#pragma once
// What the engine's tests share: a clean engine, catalogue and port table per test, a
// temporary port map, images of the tests' own in catalogue slots, the stop button
// pressed from inside the engine's waits, and the expected device memory.
#include "engine/engine_state.h"
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kv::test {

using Bytes = std::vector<std::uint8_t>;

// Deterministic program bytes (never 0xFF, so erased memory stands out), with the
// identification pair (board, prep) at identOffset when it fits.
Bytes makeProgram(std::size_t length, std::int32_t identOffset, std::uint8_t board,
                  std::uint8_t prep, std::uint8_t seed = 1);

// Puts plain program bytes into slot (row, column), scrambled as the build stores them
// (or stored plain when plain is set).
void placeTestImage(int row, int column, const Bytes& program, const Bytes& resetVector,
                    const Bytes& eeprom = {}, bool plain = false, std::uint8_t board = 0,
                    std::uint8_t prep = 0);

// Runs `action` from inside the engine's waits (the window's event handling), e.g. to
// press Stop when the device has seen enough.
void onPendingMessages(std::function<void()> action);

class EngineTest : public ::testing::Test {
  protected:
    EngineTest();
    ~EngineTest() override;

    // Points the engine at COM<comNumber> as a window's creation does.
    void usePort(int comNumber);

    TempDir portsDir;
    ScopedEnv portsEnv{"KESTROVAN_PORTS_DIR", portsDir.path()};
    RecordingProgress progress;
};

// Device memory after an update: erased, the plain image up to sendLength with the
// boot vector over its start, the reset vector at the end of the "Fix Program" block
// (fixBlockByte .. + blockBytes), and the given byte ranges left erased.
struct ExpectedMemory {
    std::size_t memoryBytes;
    Bytes program;
    std::size_t sendLength;
    Bytes bootVector;
    std::size_t fixBlockByte;
    std::size_t blockBytes;
    Bytes resetVectorOnDevice;
    std::vector<std::pair<std::size_t, std::size_t>> untouched; // [from, to)
};
Bytes expectedMemory(const ExpectedMemory& layout);

// Index of the first differing byte, or -1.
long firstDifference(const Bytes& actual, const Bytes& expected);

} // namespace kv::test
