#pragma once
// One run from a found device to the verdict.
#include "engine/controls.h"

#include <cstdint>

namespace kv {

// 0: the run ended (outside chain mode always; in chain mode on failure or with no
// image left pending); 1: chain mode, a device already written got its follow-up;
// otherwise (chain mode, success) the number of images still pending.
std::int8_t PrgMode(ProgressControl& progress, StatusBarControl& statusBar);

} // namespace kv
