#include "app/udp_data_handler.h"

#include "app/command_line.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>

namespace kv {
namespace {

constexpr int receiveBufferSize = 65536;

bool asksForListener(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    const std::string& first = arguments.front();
    return first.size() == 2 && first[0] == '\\' && (first[1] == 'P' || first[1] == 'p');
}

} // namespace

UdpDataHandler::UdpDataHandler(std::uint16_t port) : port_(port) {}

UdpDataHandler::~UdpDataHandler() = default;

bool UdpDataHandler::start() {
    server_ = std::make_unique<QUdpSocket>();
    if (!server_->bind(QHostAddress::AnyIPv4, port_))
        return false;
    server_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receiveBufferSize);
    QObject::connect(server_.get(), &QUdpSocket::readyRead, server_.get(), [socket = server_.get()] {
        while (socket->hasPendingDatagrams())
            socket->receiveDatagram();
    });
    return true;
}

void UdpDataHandler::notify(std::uint8_t success) { lastSuccess_ = success; }

void startUdpListenerIfRequested() {
    if (engine.udpHandler || !asksForListener(commandLineArguments()))
        return;
    // Lives until the process ends, as the port it holds should.
    auto* handler = new UdpDataHandler(udpListenerPort);
    handler->start();
    engine.udpHandler = handler;
}

} // namespace kv
