/*
 * Binds a UDP port on every IPv4 address and keeps a thread reading and discarding all that
 * arrives until the listener is destroyed. open builds a Socket holding the socket, a wake pipe
 * and the thread, and stores it in socket_ only once all are in place. On failure the unfinished
 * Socket's destructor closes whatever was opened.
 */
#include "platform/udp_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kv::platform {

// The socket, and a pipe whose closing wakes the draining thread when the listener ends.
struct UdpListener::Socket {
    int fd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread drain;

    // Order matters: closing the pipe's write end wakes the thread, the thread is joined, and only
    // then are the descriptors it polls closed, so it never polls a closed one.
    ~Socket() {
        if (wakeWrite >= 0)
            ::close(wakeWrite);
        if (drain.joinable())
            drain.join();
        for (const int descriptor : {fd, wakeRead})
            if (descriptor >= 0)
                ::close(descriptor);
    }

    void drainUntilWoken() const {
        std::vector<char> datagram(udpReceiveBufferSize);
        pollfd watched[2] = {{fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        for (;;) {
            if (::poll(watched, 2, -1) < 0 && errno != EINTR)
                return;
            // Nothing is ever written to the pipe; any event on it, such as the hang-up when its
            // write end closes, ends the thread.
            if (watched[1].revents != 0)
                return;
            // Non-blocking reads empty the queue until recv fails, then poll waits again.
            if (watched[0].revents & POLLIN)
                while (::recv(fd, datagram.data(), datagram.size(), MSG_DONTWAIT) >= 0) {
                }
        }
    }
};

UdpListener::UdpListener() = default;

// Defined here, where Socket is complete, so the unique_ptr can destroy it.
UdpListener::~UdpListener() = default;

bool UdpListener::open(std::uint16_t port) {
    // Keeps the system's reason for the call that just failed.
    const auto failed = [this] {
        error_ = std::strerror(errno);
        return false;
    };
    auto opened = std::make_unique<Socket>();
    opened->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (opened->fd < 0)
        return failed();
    // No SO_REUSEADDR or SO_REUSEPORT: sharing needs both sides to ask for it.
    const int bufferSize = udpReceiveBufferSize;
    ::setsockopt(opened->fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(opened->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failed();
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0)
        return failed();
    opened->wakeRead = wake[0];
    opened->wakeWrite = wake[1];
    // The thread holds the raw pointer; moving the unique_ptr into socket_ keeps the object at the
    // same address.
    opened->drain = std::thread([socket = opened.get()] { socket->drainUntilWoken(); });
    socket_ = std::move(opened);
    return true;
}

} // namespace kv::platform
