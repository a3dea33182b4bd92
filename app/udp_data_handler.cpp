/*
 * Starts, on request, a single listener that holds a UDP port and keeps the last verdict it is
 * given. The first command-line argument decides whether it starts, and the handler stays in the
 * engine state until the process ends.
 */
#include "app/udp_data_handler.h"

#include "app/command_line.h"

#include <stdexcept>
#include <string>

namespace kv {
namespace {

bool asksForListener(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    const std::string& first = arguments.front();
    // Exactly two characters, a backslash and then P or p; "\Px" or "P" alone do not ask for the
    // listener.
    return first.size() == 2 && first[0] == '\\' && (first[1] == 'P' || first[1] == 'p');
}

} // namespace

UdpDataHandler::UdpDataHandler(std::uint16_t port) : port_(port) {}

UdpDataHandler::~UdpDataHandler() = default;

bool UdpDataHandler::start() {
    return listener_.open(port_);
}

void UdpDataHandler::notify(std::uint8_t success) {
    lastSuccess_ = success;
}

void startUdpListenerIfRequested() {
    // An existing handler is kept, so a second call never opens a second port.
    if (engine.udpHandler || !asksForListener(commandLineArguments()))
        return;
    auto handler = std::make_unique<UdpDataHandler>(udpListenerPort);
    if (!handler->start())
        throw std::runtime_error("UDP port " + std::to_string(udpListenerPort) +
                                 " cannot be held open: " + handler->error());
    // Lives until the process ends, as the port it holds should.
    engine.udpHandler = handler.release();
}

} // namespace kv
