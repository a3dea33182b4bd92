#pragma once
// The optional network listener: holds UDP port 3004 open while the program runs.
// Datagrams that arrive are read and dropped.
#include "engine/engine_state.h"
#include "platform/udp_listener.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr std::uint16_t udpListenerPort = 3004;

class UdpDataHandler : public VerdictListener {
  public:
    explicit UdpDataHandler(std::uint16_t port);
    ~UdpDataHandler() override;

    // Binds the port without sharing it; false, with error(), when it cannot be bound.
    bool start();
    const std::string& error() const { return listener_.error(); }
    // No destination for the notice exists; the verdict is accepted and kept.
    void notify(std::uint8_t success) override;
    std::uint8_t lastSuccess() const { return lastSuccess_; }

  private:
    std::uint16_t port_;
    platform::UdpListener listener_;
    std::uint8_t lastSuccess_ = 0;
};

// Starts the listener when the first argument is "\P" in any letter case. A port that
// cannot be bound (another program holds it) throws std::runtime_error, which the
// creation of the window hands on to the program's exception display.
void startUdpListenerIfRequested();

} // namespace kv
