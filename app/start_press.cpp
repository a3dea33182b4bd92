/*
 * Runs one start press. Each round clears the run outcome and searches for a device. When a device
 * is found, the round runs PrgMode, whose return value is the count of images still to do. Edition
 * B loops while that count is non-zero and moves its image bar; other editions run one round.
 */
#include "app/start_press.h"

#include "engine/device_search.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/programming_sequence.h"
#include "engine/selected_image.h"
#include "engine/write_watch.h"

#include <optional>

namespace kv {
namespace {

bool isSuccess(RunOutcome outcome) {
    return outcome == RunOutcome::success || outcome == RunOutcome::followUpDone;
}

} // namespace

StartPressResult pressStart(Edition edition, ProgressControl& progress, StatusBarControl& statusBar,
                            ProgressControl* imagesDone) {
    const bool repeats = edition == Edition::B;
    int imagesMaximum = 0;
    if (repeats) {
        // The plus one counts the image the first round programs, e.g. 2 pending gives a maximum
        // of 3, and the bar reaches 3 when a round reports 0 left.
        imagesMaximum = recountPendingImages() + 1;
        if (imagesDone) {
            imagesDone->setMaximum(imagesMaximum);
            imagesDone->setPosition(0);
        }
    }
    std::optional<WriteChain> chain;
    if (engine.chainMode)
        chain.emplace();
    StartPressResult result;
    bool allWell = true;
    // Resetting remaining each round means a round whose search finds nothing ends the loop.
    std::int8_t remaining = 0;
    do {
        remaining = 0;
        setRunOutcome(RunOutcome::none);
        result.lastSearch = searchDevice(progress, statusBar);
        if (result.lastSearch == searchFound) {
            remaining = PrgMode(progress, statusBar);
            if (imagesDone)
                imagesDone->setPosition(imagesMaximum - remaining);
        }
        allWell = allWell && isSuccess(lastRunOutcome());
    } while (repeats && remaining != 0);
    // In chain mode any round that ended in something other than success or followUpDone fails the
    // press; outside chain mode only the last outcome counts, and followUpDone is not enough.
    result.succeeded = engine.chainMode ? allWell && engine.pendingImageCount == 0
                                        : lastRunOutcome() == RunOutcome::success;
    return result;
}

} // namespace kv
