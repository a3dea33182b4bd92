#pragma once
// The thread side of a SimulatedDevice: waits on the pseudo-terminal, feeds what the
// updater sent to the protocol, and writes the replies when they are due (line time,
// flash write delay, split pieces), chatters, drops and re-plugs the link. It sleeps in
// poll() until input, a due write or a deadline, so it never spins.
#include "sim/pty_link.h"
#include "sim/sim_config.h"
#include "sim/sim_shared.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kv::sim {

class DeviceServer {
  public:
    DeviceServer(SimShared& shared, const SimConfig& config, std::string linkPath);
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Makes the wake-up pipe and the first link; before run().
    LinkResult open();
    // The thread body; returns after requestStop(), with the link closed.
    void run();
    void requestStop();

  private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
        bool dropLinkAfter = false;
    };

    void receive(Clock::time_point now);
    void schedule(std::vector<Reply> replies, Clock::time_point readTime, std::size_t count);
    void writeDue(Clock::time_point now);
    void chatter(Clock::time_point now);
    // Ends the chatter; the next piece starts it afresh, not after a pause.
    void stopChatter();
    void checkFrameGap(Clock::time_point now);
    void checkDrop(Clock::time_point now);
    void checkReplug(Clock::time_point now);
    void plug();
    void unplug();
    std::optional<Clock::time_point> nextDeadline() const;
    Clock::duration wireTime(std::size_t bytes) const;

    SimShared& shared_;
    const Faults faults_;
    const Timing timing_;
    const std::string linkPath_;
    PtyLink link_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopRequested_{false};
    std::deque<Outgoing> outgoing_;
    Clock::time_point lastInput_ = Clock::now();
    Clock::time_point rxWireFree_{};
    Clock::time_point txWireFree_{};
    std::optional<Clock::time_point> nextChatter_;
    std::size_t chatterOffset_ = 0;
    std::optional<Clock::time_point> lastChatter_;
    Clock::time_point dropWritten_{};
    std::optional<Clock::time_point> dropDeadline_;
    bool dropDecided_ = false; // a reply after which the link goes is queued or written
    std::optional<Clock::time_point> replugAt_;
};

} // namespace kv::sim
