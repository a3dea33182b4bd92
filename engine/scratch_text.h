#pragma once
// Formats a status text into the engine's text scratch, so texts shown during a run
// need no allocation. The view is valid until the next formatting.
#include "engine/engine_state.h"

#include <cstdio>
#include <string_view>

namespace kv {

template <typename... Args> std::string_view scratchText(const char* pattern, Args... args) {
    const int length = std::snprintf(engine.textScratch.data(), textScratchSize, pattern, args...);
    if (length <= 0)
        return {};
    const auto kept = static_cast<std::size_t>(length) < textScratchSize
                          ? static_cast<std::size_t>(length)
                          : textScratchSize - 1;
    return {engine.textScratch.data(), kept};
}

} // namespace kv
