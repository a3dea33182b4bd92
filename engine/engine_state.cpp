/*
 * Holds the single engine state, its reset to initial values, the stop request and the version
 * test for record-sending bootloaders.
 */
#include "engine/engine_state.h"

namespace kv {

EngineState engine;

void resetEngineState() { engine = EngineState{}; }

void requestStop() { engine.abortRequested = 1; }

bool deviceSendsRecord() {
    constexpr std::uint8_t firstRecordVersion = 8;
    constexpr std::uint8_t lastRecordVersion = 31;
    return engine.BiosVersion >= firstRecordVersion && engine.BiosVersion <= lastRecordVersion;
}

} // namespace kv
