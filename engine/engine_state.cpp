#include "engine/engine_state.h"

namespace kv {

EngineState engine;

void resetEngineState() { engine = EngineState{}; }

} // namespace kv
