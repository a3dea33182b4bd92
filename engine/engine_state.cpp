#include "engine/engine_state.h"

namespace kv {

EngineState engine;

void resetEngineState() { engine = EngineState{}; }

void requestStop() { engine.abortRequested = 1; }

} // namespace kv
