/*
 * Helpers for the end-to-end fixture: they start the simulated device on COM9 and point the engine
 * at it, run one press as a search followed by a run, and query the frames and safety violations
 * the device recorded.
 */
#include "tests/engine/end_to_end_harness.h"

#include <algorithm>

namespace kv::test {

void EndToEnd::startDevice(sim::SimConfig config) {
    device = std::make_unique<sim::SimulatedDevice>(std::move(config));
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(device->start(simComNumber), sim::StartResult::Ok);
    usePort(simComNumber);
}

void EndToEnd::startDevice(const sim::Identity& identity) {
    sim::SimConfig config;
    config.script = {identity};
    startDevice(std::move(config));
}

Press EndToEnd::press(StatusBarControl& bar) {
    Press result;
    result.search = searchDevice(progress, bar);
    // The run is tried only after searchFound; otherwise run stays 0.
    if (result.search == searchFound)
        result.run = PrgMode(progress, bar);
    return result;
}

std::vector<sim::FrameRecord> EndToEnd::writesAt(std::uint32_t address) const {
    std::vector<sim::FrameRecord> found;
    for (const auto& record : device->frameLog()) {
        if (record.kind == sim::FrameKind::Write && record.address == address)
            found.push_back(record);
    }
    return found;
}

std::size_t EndToEnd::framesOfKind(sim::FrameKind kind) const {
    const auto log = device->frameLog();
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [kind](const auto& r) { return r.kind == kind; }));
}

void EndToEnd::expectSafe() const {
    // Each recorded safety violation becomes a separate non-fatal failure.
    for (const auto& violation : device->safetyRecord())
        ADD_FAILURE() << sim::describe(violation);
}

sim::Identity identityOf(std::uint8_t code, std::uint8_t version, std::uint8_t board,
                         std::uint8_t prep) {
    sim::Identity identity;
    identity.deviceCode = code;
    identity.biosVersion = version;
    identity.boardIndex = board;
    identity.prepCode = prep;
    return identity;
}

} // namespace kv::test
