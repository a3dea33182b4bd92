#pragma once
// A UDP port held open on every IPv4 address for as long as the object lives. The port
// is bound without address sharing, so no other program can bind it beside us, and a
// port someone else holds is refused. Datagrams that arrive are read and dropped on a
// thread of the listener's own: the port keeps being drained whatever the program's
// windows or runs are doing, and nothing waits on the message loop.
#include <cstdint>
#include <memory>
#include <string>

namespace kv::platform {

inline constexpr int udpReceiveBufferSize = 65536;

class UdpListener {
  public:
    UdpListener();
    ~UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    // Binds the port and starts draining it; false, with error(), when the port cannot
    // be bound (another program holds it) or sockets are unusable. Call once.
    bool open(std::uint16_t port);
    const std::string& error() const { return error_; }

  private:
    struct Socket;
    std::unique_ptr<Socket> socket_;
    std::string error_;
};

} // namespace kv::platform
