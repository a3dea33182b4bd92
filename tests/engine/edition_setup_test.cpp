// What each edition's window creation does to the engine.
#include "app/edition_setup.h"
#include "payload/payload_catalogue.h"
#include "tests/engine/engine_harness.h"

namespace kv::test {
namespace {

using EditionSetup = EngineTest;

// Edition A with no port gives index 0, open index −1 and "COM1"; a given port of −1 gives index
// −1, open index −2 and "-----". In both cases the open index is one below the port index.
TEST_F(EditionSetup, EditionA) {
    RecordingStatusBar bar;
    setUpEditionA(std::nullopt, bar);
    EXPECT_EQ(engine.portIndex, 0);
    EXPECT_EQ(engine.openPortIndex, -1);
    EXPECT_EQ(bar.writes, std::vector<std::string>{"0:COM1"});
    // The pending image count is taken from the catalogue at setup.
    EXPECT_EQ(engine.pendingImageCount, countPendingImages());
    setUpEditionA(std::int16_t{-1}, bar);
    EXPECT_EQ(engine.portIndex, -1);
    EXPECT_EQ(engine.openPortIndex, -2);
    EXPECT_EQ(bar.text(0), "-----");
    EXPECT_EQ(engine.chainMode, 0);
    EXPECT_EQ(engine.panelDevice, 2);
}

TEST_F(EditionSetup, EditionB) {
    struct Case {
        const char* text;
        std::uint8_t chain;
    };
    // Port 6 shows as COM7 with open index 5, and chainMode becomes 1 only when the text holds
    // "JOR" in upper case.
    for (const Case c : {Case{"UPG JOR 1.1", 1}, Case{"UPG jor 1.1", 0}, Case{"UPGRADE", 0}}) {
        RecordingStatusBar bar;
        setUpEditionB(c.text, std::int16_t{6}, bar);
        EXPECT_EQ(engine.portIndex, 6);
        EXPECT_EQ(engine.openPortIndex, 5);
        EXPECT_EQ(engine.panelDevice, 3);
        EXPECT_EQ(engine.chainMode, c.chain) << c.text;
        EXPECT_EQ(bar.writes, std::vector<std::string>{"0:COM7"});
    }
}

TEST_F(EditionSetup, EditionC) {
    struct Case {
        const char* text;
        std::uint8_t variant;
    };
    // "ZINDA" gives variant 2 and each of the other upper-case tokens gives 1. "ZINDA GALVERO"
    // also gives 1, so the variant 1 tokens take precedence over ZINDA. Lower case matches none
    // and gives 0.
    const std::vector<Case> cases{
        {"LDR 1.0", 0}, {"ZINDA 2", 2}, {"WZA", 1},     {"DUVREL", 1},        {"LYF", 1},
        {"KEH", 1},     {"FJA", 1},     {"GALVERO", 1}, {"ZINDA GALVERO", 1}, {"zinda", 0},
    };
    for (const auto& c : cases) {
        setUpEditionC(c.text, std::int16_t{3});
        EXPECT_EQ(engine.searchVariant, c.variant) << c.text;
        EXPECT_EQ(engine.portIndex, 3);
        // In edition C the open index is one above a given port index.
        EXPECT_EQ(engine.openPortIndex, 4);
    }
    // Without a port, the index falls back to 0 and the open index to −1.
    setUpEditionC("LDR", std::nullopt);
    EXPECT_EQ(engine.portIndex, 0);
    EXPECT_EQ(engine.openPortIndex, -1);
}

} // namespace
} // namespace kv::test
