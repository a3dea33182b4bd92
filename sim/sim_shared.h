#pragma once
// The state a running SimulatedDevice shares between its server thread and the test's
// thread; every access holds SimShared::mutex.
#include "sim/device_protocol.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

namespace kv::sim {

// A cheap view of the device for SimulatedDevice::waitUntil().
struct SimStatus {
    std::size_t currentIdentity = 0;
    std::size_t pollsAnswered = 0;
    std::size_t framesReceived = 0; // entries in the frame log
    std::size_t followUpsReceived = 0;
    std::size_t violations = 0;
    bool linkUp = false;         // a pseudo-terminal is linked as COM<n>
    unsigned linkGeneration = 0; // 1 after start, +1 for every re-plug
    bool applicationRunning = false;
    bool chattering = false; // chatter bytes went out since the last poll
    // The longest time between two pieces of chatter: longer than the updater's quiet
    // gap, the line really fell quiet (the machine held the device back).
    std::chrono::steady_clock::duration longestChatterPause{};
    // Bytes read from the updater and reply bytes written to it (chatter not counted).
    std::size_t bytesReceived = 0;
    std::size_t bytesSent = 0;
    // When the first byte from the updater was read since SimulatedDevice::takeStatus()
    // last ran (none yet: the epoch).
    std::chrono::steady_clock::time_point firstInputAt{};
};

struct SimShared {
    explicit SimShared(SimConfig config) : protocol(std::move(config)) {}

    // Copies the protocol's counters into status and wakes waiters; mutex held.
    void publish() {
        status.currentIdentity = protocol.currentIdentity();
        status.pollsAnswered = protocol.pollsAnswered();
        status.framesReceived = protocol.frameLog().size();
        status.followUpsReceived = protocol.followUps().size();
        status.violations = protocol.safetyRecord().size();
        status.applicationRunning = protocol.applicationRunning();
        if (!status.applicationRunning)
            status.chattering = false;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    DeviceProtocol protocol;
    SimStatus status;
    std::string devicePath;
};

} // namespace kv::sim
