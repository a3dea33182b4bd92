#pragma once
// The optional network listener: holds UDP port 3004 open while the program runs.
// Datagrams that arrive are read and dropped.
#include "engine/engine_state.h"

#include <cstdint>
#include <memory>

class QUdpSocket;

namespace kv {

inline constexpr std::uint16_t udpListenerPort = 3004;

class UdpDataHandler : public VerdictListener {
  public:
    explicit UdpDataHandler(std::uint16_t port);
    ~UdpDataHandler() override;

    bool start();
    // No destination for the notice exists; the verdict is accepted and kept.
    void notify(std::uint8_t success) override;
    std::uint8_t lastSuccess() const { return lastSuccess_; }

  private:
    std::uint16_t port_;
    std::unique_ptr<QUdpSocket> server_;
    std::uint8_t lastSuccess_ = 0;
};

// Starts the listener when the first argument is "\P" in any letter case.
void startUdpListenerIfRequested();

} // namespace kv
