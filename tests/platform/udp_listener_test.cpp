// The UDP listener on a free port of loopback's machine: it holds the port against
// other programs, gives it back when it ends, refuses a port someone holds, and keeps
// the port's queue drained.
#include "platform/udp_listener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kv::platform {
namespace {

using namespace std::chrono_literals;

sockaddr_in addressOf(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Another program's socket bound to the port (0: any free one), asking for address
// sharing when told; closed when the object ends. port() is 0 when the bind failed.
class OtherProgramSocket {
  public:
    explicit OtherProgramSocket(std::uint16_t port, bool sharing = true)
        : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        const int on = 1;
        if (sharing) {
            setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        }
        sockaddr_in address = addressOf(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~OtherProgramSocket() { ::close(fd_); }
    std::uint16_t port() const { return port_; }
    int fd() const { return fd_; }

  private:
    int fd_;
    std::uint16_t port_ = 0;
};

std::uint16_t freePort() {
    return OtherProgramSocket(0).port();
}

// The bytes waiting in the receive queue of the socket bound to port, from the kernel's
// table; -1 when no socket is bound to it.
long queuedBytes(std::uint16_t port) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    char local[32];
    std::snprintf(local, sizeof local, ":%04X", port);
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, localAddress, remoteAddress, state, queues;
        fields >> slot >> localAddress >> remoteAddress >> state >> queues;
        if (localAddress.ends_with(local))
            return std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
    }
    return -1;
}

template <typename Condition> bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(UdpListener, APortAnotherProgramHoldsIsRefused) {
    for (const bool sharing : {true, false}) {
        const OtherProgramSocket other(0, sharing);
        ASSERT_NE(other.port(), 0);
        UdpListener listener;
        EXPECT_FALSE(listener.open(other.port())) << "other program shares: " << sharing;
        EXPECT_FALSE(listener.error().empty());
    }
}

TEST(UdpListener, HoldsThePortAgainstEveryOtherProgramUntilItEnds) {
    const std::uint16_t port = freePort();
    ASSERT_NE(port, 0);
    {
        UdpListener listener;
        ASSERT_TRUE(listener.open(port)) << listener.error();
        EXPECT_EQ(OtherProgramSocket(port, true).port(), 0) << "bound beside it, sharing";
        EXPECT_EQ(OtherProgramSocket(port, false).port(), 0) << "bound beside it";
        UdpListener second;
        EXPECT_FALSE(second.open(port));
    }
    EXPECT_EQ(OtherProgramSocket(port, false).port(), port) << "the port was not given back";
}

TEST(UdpListener, DatagramsAreReadAndDropped) {
    const std::uint16_t port = freePort();
    UdpListener listener;
    ASSERT_TRUE(listener.open(port)) << listener.error();
    const OtherProgramSocket sender(0);
    const sockaddr_in target = addressOf(port);
    const std::string datagram(1000, 'x');
    for (int sent = 0; sent < 64; ++sent)
        sendto(sender.fd(), datagram.data(), datagram.size(), 0,
               reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // A listener that does not read keeps them queued.
    EXPECT_TRUE(eventually([&] { return queuedBytes(port) == 0; })) << queuedBytes(port);
}

} // namespace
} // namespace kv::platform
