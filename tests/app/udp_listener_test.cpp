/*
 * Tests startUdpListenerIfRequested in the test process itself. Each case sets the command line
 * with setCommandLine, starts the listener, and compares with the case whether engine.udpHandler
 * was created and whether the port can still be bound. Every test resets the engine state first
 * and deletes the handler and nulls the pointer afterwards.
 */
#include "app/command_line.h"
#include "app/udp_data_handler.h"
#include "engine/engine_state.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kv {
namespace {

struct ArgumentCase {
    std::vector<std::string> arguments;
    bool listens;
};

class UdpListenerTest : public ::testing::TestWithParam<ArgumentCase> {};

// A socket of another program that asks for address sharing (SO_REUSEADDR); -1 when the
// port cannot be bound.
int bindSharing(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    // Address sharing is asked for before the bind, as another program might ask for it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool portTaken() {
    // Taken means that even a sharing bind fails, and a successful probe holds the port only until
    // the close.
    const int probe = bindSharing(udpListenerPort);
    if (probe < 0)
        return true;
    ::close(probe);
    return false;
}

TEST_P(UdpListenerTest, OnlyBackslashPAsFirstArgumentStartsIt) {
    resetEngineState();
    std::vector<std::string> argv = {"kestrovan"};
    // The program name comes first, then the case's arguments; raw points into argv's strings,
    // which outlive the call.
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::vector<char*> raw;
    for (auto& argument : argv)
        raw.push_back(argument.data());
    setCommandLine(static_cast<int>(raw.size()), raw.data());

    // The port must be free first, or the next check could not tell who holds it.
    ASSERT_FALSE(portTaken());
    startUdpListenerIfRequested();
    EXPECT_EQ(engine.udpHandler != nullptr, GetParam().listens);
    // The port is taken exactly when a handler exists, so creating the handler really bound the
    // port.
    EXPECT_EQ(portTaken(), GetParam().listens);
    // Deleting and nulling the handler restores the state the next case starts from.
    delete engine.udpHandler;
    engine.udpHandler = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Arguments, UdpListenerTest,
                         ::testing::Values(ArgumentCase{{"\\P"}, true}, ArgumentCase{{"\\p"}, true},
                                           ArgumentCase{{"/P"}, false},
                                           ArgumentCase{{"\\PX"}, false},
                                           ArgumentCase{{"x", "\\P"}, false},
                                           ArgumentCase{{}, false}),
    test::ArgumentsCaseName());

class UdpListenerHold : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEngineState();
        setCommandLine(static_cast<int>(argv.size()), argv.data());
    }
    // TearDown runs even after a failed assertion, so the handler never carries over into another
    // test.
    void TearDown() override {
        delete engine.udpHandler;
        engine.udpHandler = nullptr;
    }

    std::string program = "kestrovan";
    std::string backslashP = "\\P";
    // Declared after program and backslashP, argv is built after them and points into their
    // buffers.
    std::vector<char*> argv{program.data(), backslashP.data()};
};

TEST_F(UdpListenerHold, NoOtherProgramCanBindThePortBesideIt) {
    startUdpListenerIfRequested();
    ASSERT_NE(engine.udpHandler, nullptr);
    // Even a bind that asks for address sharing is refused while the listener holds the port.
    const int other = bindSharing(udpListenerPort);
    EXPECT_EQ(other, -1) << "the port is shared";
    // A socket that did bind is closed so it does not hold the port for later tests.
    if (other >= 0)
        ::close(other);
}

TEST_F(UdpListenerHold, APortAnotherProgramHoldsIsAnException) {
    const int other = bindSharing(udpListenerPort);
    // The other program holds the port before the listener starts; the listener must throw an
    // error naming 3004 and leave no handler.
    ASSERT_GE(other, 0);
    try {
        startUdpListenerIfRequested();
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "the listener started on a port another program holds";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("3004"), std::string::npos) << error.what();
    }
    EXPECT_EQ(engine.udpHandler, nullptr);
    ::close(other);
}

} // namespace
} // namespace kv
