/*
 * Keeps the system from shutting down or sleeping while devices are written. SystemHoldWatch
 * registers itself as the engine's write watch for its lifetime, taking the hold as each write
 * begins and releasing it as the write ends. PortsHold keeps a sorted list of the ports being
 * written and takes the hold again, naming those ports, whenever the list changes. Both report a
 * failed hold through tell at most once.
 */
#include "app/system_hold_watch.h"

#include "platform/system_hold.h"

#include <algorithm>

namespace kv {
namespace {

std::string unheldLine(const platform::HoldResult& result) {
    return "the system is not held against shutdown and sleep while writing (" + result.detail +
           ")";
}

} // namespace

std::string holdReason(const std::vector<int>& comNumbers) {
    std::string ports;
    for (const int com : comNumbers)
        ports += (ports.empty() ? "COM" : ", COM") + std::to_string(com);
    return std::string("Kestrovan is writing firmware to ") +
           (comNumbers.size() == 1 ? "a device on " : "devices on ") + ports +
           "; do not switch off";
}

SystemHoldWatch::SystemHoldWatch(std::function<void(const std::string&)> tell)
    : tell_(std::move(tell)) {
    setWriteWatch(this);
}

SystemHoldWatch::~SystemHoldWatch() {
    // The watch is unregistered first, then releaseSystem is called, so a write cut off before
    // writingEnds does not leave its hold behind.
    setWriteWatch(nullptr);
    platform::releaseSystem();
}

void SystemHoldWatch::writingBegins(int comNumber) {
    const platform::HoldResult result = platform::holdSystem(holdReason({comNumber}));
    // told_ is set on the first failed hold, so later failures stay silent; with an empty tell
    // nothing is said at all.
    if (result.status == platform::HoldStatus::held || told_)
        return;
    told_ = true;
    if (tell_)
        tell_(unheldLine(result));
}

void SystemHoldWatch::writingEnds() {
    platform::releaseSystem();
}

PortsHold::PortsHold(std::function<void(const std::string&)> tell) : tell_(std::move(tell)) {}

PortsHold::~PortsHold() {
    // Releasing only when some port never ended avoids a release when no hold was taken since the
    // last one.
    if (!writing_.empty())
        platform::releaseSystem();
}

void PortsHold::begin(int comNumber) {
    // A port already in the list is ignored, so a repeated begin does not take the hold again;
    // sorting fixes the reason's order, e.g. begins on 7 then 5 read COM5, COM7.
    if (std::find(writing_.begin(), writing_.end(), comNumber) != writing_.end())
        return;
    writing_.push_back(comNumber);
    std::sort(writing_.begin(), writing_.end());
    update();
}

void PortsHold::end(int comNumber) {
    const auto it = std::find(writing_.begin(), writing_.end(), comNumber);
    if (it == writing_.end())
        return;
    writing_.erase(it);
    update();
}

void PortsHold::update() {
    if (writing_.empty()) {
        platform::releaseSystem();
        return;
    }
    // Each change takes the hold again with the new list, so the shown reason names every port
    // still being written.
    const platform::HoldResult result = platform::holdSystem(holdReason(writing_));
    if (result.status == platform::HoldStatus::held || told_)
        return;
    told_ = true;
    if (tell_)
        tell_(unheldLine(result));
}

} // namespace kv
