#include "app/udp_data_handler.h"

#include "app/command_line.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <stdexcept>
#include <string>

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
    // Held open means held: no other program may bind the port beside us.
    if (!server_->bind(QHostAddress::AnyIPv4, port_, QAbstractSocket::DontShareAddress)) {
        error_ = server_->errorString().toStdString();
        server_.reset();
        return false;
    }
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
    auto handler = std::make_unique<UdpDataHandler>(udpListenerPort);
    if (!handler->start())
        throw std::runtime_error("UDP port " + std::to_string(udpListenerPort) +
                                 " cannot be held open: " + handler->error());
    // Lives until the process ends, as the port it holds should.
    engine.udpHandler = handler.release();
}

} // namespace kv
