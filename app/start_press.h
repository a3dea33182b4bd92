#pragma once
// One press of an edition's start button, for the windows and the headless front-end
// alike: a device search, and on a found device the programming sequence. Edition B
// repeats the two while the programming sequence reports images still to do (chain
// mode); its second progress bar, when given, counts the images done.
#include "app/edition.h"
#include "engine/controls.h"

#include <cstdint>

namespace kv {

struct StartPressResult {
    // What the last device search returned (searchFound, searchNotFound, ...).
    std::int16_t lastSearch = 0;
    // Every round ended well and, in chain mode, no image is left pending; outside chain
    // mode: the one run programmed its device.
    bool succeeded = false;
};

// imagesDone is edition B's image bar: before the first round its maximum becomes the
// count of pending images plus one and its position 0; after each programming its
// position becomes the maximum minus what the sequence reports still to do.
StartPressResult pressStart(Edition edition, ProgressControl& progress, StatusBarControl& statusBar,
                            ProgressControl* imagesDone = nullptr);

} // namespace kv
