/*
 * Gives each engine test a fresh start by resetting engine, ports, status views and outcome and
 * emptying row 0 of the catalogue, runs a per-test action from the platform's pending-messages
 * hook, and builds deterministic programs and the memory a device should hold after a run, with a
 * comparison that finds the first differing byte.
 */
#include "tests/engine/engine_harness.h"

#include "engine/outcome_report.h"
#include "engine/selected_image.h"
#include "engine/status_view.h"
#include "payload/catalogue_slots.h"
#include "payload/key_rule.h"
#include "payload/payload_catalogue.h"
#include "payload/program_scrambling.h"
#include "platform/pending_messages.h"
#include "serial/port_driver.h"

#include <algorithm>

namespace kv::test {
namespace {

// Empty means no action; the hook the fixture installs calls it on each pending-messages pump.
std::function<void()> pendingAction;

void runPendingAction() {
    if (pendingAction)
        pendingAction();
}

} // namespace

Bytes makeProgram(std::size_t length, std::int32_t identOffset, std::uint8_t board,
                  std::uint8_t prep, std::uint8_t seed) {
    Bytes bytes(length);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        // A linear congruential sequence mixed from the seed; % 0xFF keeps bytes in 0 to 254, so
        // none equals the 0xFF that expectedMemory puts in unwritten memory.
        b = static_cast<std::uint8_t>((state >> 16) % 0xFF);
    }
    // Board and preparation bytes are written only when both fit: offset 14 needs at least 16
    // bytes, and a negative offset writes neither.
    if (identOffset >= 0 && static_cast<std::size_t>(identOffset) + 2 <= length) {
        bytes[static_cast<std::size_t>(identOffset)] = board;
        bytes[static_cast<std::size_t>(identOffset) + 1] = prep;
    }
    return bytes;
}

void placeTestImage(int row, int column, const Bytes& program, const Bytes& resetVector,
                    const Bytes& eeprom, bool plain, std::uint8_t board, std::uint8_t prep) {
    ImageContent content;
    content.programBytes = program;
    // Unless plain, the stored bytes are scrambled with the column's block geometry, while the
    // caller keeps the unscrambled program for its expectations.
    if (!plain)
        scrambleProgramBytes(content.programBytes, blockGeometryOfColumn(column), scrambleKey());
    content.resetVector = resetVector;
    content.eepromBytes = eeprom;
    content.plainImage = plain ? 1 : 0;
    content.boardIndex = board;
    content.prepCode = prep;
    ASSERT_TRUE(placeImage(row, column, std::move(content)));
    recountPendingImages();
}

void onPendingMessages(std::function<void()> action) {
    pendingAction = std::move(action);
}

EngineTest::EngineTest() {
    resetEngineState();
    resetPortTable();
    clearStatusViews();
    setRunOutcome(RunOutcome::none);
    buildCatalogueForEngine();
    // Tests place their own images; the build's samples would only get in the way.
    for (int column = 0; column < pendingColumnCount; ++column)
        clearSlot(0, column);
    recountPendingImages();
    pendingAction = nullptr;
    platform::setPendingMessagesHook(runPendingAction);
}

EngineTest::~EngineTest() {
    pendingAction = nullptr;
    platform::setPendingMessagesHook(nullptr);
    resetPortTable();
    clearStatusViews();
}

void EngineTest::usePort(int comNumber) {
    // COM9 gives portIndex 8 and openPortIndex 7, so the open port differs from the selected one.
    engine.portIndex = static_cast<std::int16_t>(comNumber - 1);
    engine.openPortIndex = static_cast<std::int16_t>(engine.portIndex - 1);
}

Bytes expectedMemory(const ExpectedMemory& layout) {
    Bytes memory(layout.memoryBytes, 0xFF);
    std::copy_n(layout.program.begin(), std::min(layout.sendLength, layout.program.size()),
                memory.begin());
    std::copy_n(layout.bootVector.begin(), std::min(layout.bootVector.size(), layout.sendLength),
                memory.begin());
    // The reset vector ends the fix block: 0x7E40 + 64 − 8 = 0x7E78 for an 8-byte vector; the
    // untouched ranges go back to 0xFF last, so they win over program bytes.
    std::copy(layout.resetVectorOnDevice.begin(), layout.resetVectorOnDevice.end(),
              memory.begin() + static_cast<long>(layout.fixBlockByte + layout.blockBytes -
                                                 layout.resetVectorOnDevice.size()));
    for (const auto& [from, to] : layout.untouched)
        std::fill(memory.begin() + static_cast<long>(from), memory.begin() + static_cast<long>(to),
                  0xFF);
    return memory;
}

long firstDifference(const Bytes& actual, const Bytes& expected) {
    // Different sizes report the shorter length as the first difference; -1 means equal.
    if (actual.size() != expected.size())
        return static_cast<long>(std::min(actual.size(), expected.size()));
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    return a == actual.end() ? -1 : static_cast<long>(a - actual.begin());
}

} // namespace kv::test
