/*
 * Binds a UDP port on all IPv4 addresses for exclusive use and discards the datagrams that arrive.
 * open builds a Socket step by step and hands it to the listener only when every step succeeds. On
 * a failure the partly built Socket is destroyed and error_ keeps the Winsock text. A thread waits
 * on the readability and ending events. The destructor signals ending, joins that thread, then
 * closes the socket, the events and Winsock, in that order.
 */
#include "platform/udp_listener.h"

#include <thread>
#include <vector>
#include <winsock2.h>

namespace kv::platform {
namespace {

std::string textOfSocketError(int error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    // The number follows the text, so a code the system has no text for still yields " (Winsock
    // error N)".
    return message + " (Winsock error " + std::to_string(error) + ")";
}

} // namespace

// Winsock for the object's life, the socket, and the events the draining thread waits
// on: the socket's readability and the listener's end.
struct UdpListener::Socket {
    // Set only once WSAStartup has succeeded, so WSACleanup runs only for a started Winsock.
    bool started = false;
    SOCKET handle = INVALID_SOCKET;
    WSAEVENT readable = WSA_INVALID_EVENT;
    WSAEVENT ending = WSA_INVALID_EVENT;
    std::thread drain;

    // Ending is signalled before the join so the waiting thread returns. The socket closes only
    // after the join, so the thread never reads a closed handle.
    ~Socket() {
        if (ending != WSA_INVALID_EVENT)
            WSASetEvent(ending);
        if (drain.joinable())
            drain.join();
        if (handle != INVALID_SOCKET)
            closesocket(handle);
        for (const WSAEVENT event : {readable, ending})
            if (event != WSA_INVALID_EVENT)
                WSACloseEvent(event);
        if (started)
            WSACleanup();
    }

    void drainUntilEnded() const {
        std::vector<char> datagram(udpReceiveBufferSize);
        const WSAEVENT watched[2] = {readable, ending};
        // Any other result, whether the ending event or a failed wait, stops the draining.
        while (WSAWaitForMultipleEvents(2, watched, FALSE, WSA_INFINITE, FALSE) ==
               WSA_WAIT_EVENT_0) {
            WSANETWORKEVENTS happened{};
            // Passing the event resets it; otherwise it would stay signalled and the wait would
            // never block.
            WSAEnumNetworkEvents(handle, readable, &happened);
            // WSAEventSelect made the socket non-blocking, so recv fails once the queue is empty
            // instead of waiting.
            while (recv(handle, datagram.data(), static_cast<int>(datagram.size()), 0) !=
                   SOCKET_ERROR) {
            }
        }
    }
};

UdpListener::UdpListener() = default;

UdpListener::~UdpListener() = default;

bool UdpListener::open(std::uint16_t port) {
    const auto failed = [this](int error) {
        error_ = textOfSocketError(error);
        return false;
    };
    // Built apart and moved into socket_ only on success. An early return destroys it, undoing
    // each step its flags and handles record.
    auto opened = std::make_unique<Socket>();
    WSADATA version{};
    if (const int error = WSAStartup(MAKEWORD(2, 2), &version))
        return failed(error);
    opened->started = true;
    opened->handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (opened->handle == INVALID_SOCKET)
        return failed(WSAGetLastError());
    // Exclusive use: not even a program that asks for SO_REUSEADDR may bind beside us.
    const BOOL exclusive = TRUE;
    setsockopt(opened->handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    const int bufferSize = udpReceiveBufferSize;
    setsockopt(opened->handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bufferSize),
               sizeof bufferSize);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(opened->handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        SOCKET_ERROR)
        return failed(WSAGetLastError());
    opened->readable = WSACreateEvent();
    opened->ending = WSACreateEvent();
    if (opened->readable == WSA_INVALID_EVENT || opened->ending == WSA_INVALID_EVENT ||
        WSAEventSelect(opened->handle, opened->readable, FD_READ) == SOCKET_ERROR)
        return failed(WSAGetLastError());
    // The thread holds a raw pointer to the Socket. The move below keeps the same object, and the
    // destructor joins the thread before that object goes.
    opened->drain = std::thread([socket = opened.get()] { socket->drainUntilEnded(); });
    socket_ = std::move(opened);
    return true;
}

} // namespace kv::platform
