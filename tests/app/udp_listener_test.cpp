#include "app/command_line.h"
#include "app/udp_data_handler.h"
#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUdpSocket>

namespace kv {
namespace {

struct ArgumentCase {
    std::vector<std::string> arguments;
    bool listens;
};

class UdpListenerTest : public ::testing::TestWithParam<ArgumentCase> {};

bool portTaken() {
    QUdpSocket probe;
    return !probe.bind(QHostAddress::AnyIPv4, udpListenerPort);
}

TEST_P(UdpListenerTest, OnlyBackslashPAsFirstArgumentStartsIt) {
    resetEngineState();
    std::vector<std::string> argv = {"kestrovan"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::vector<char*> raw;
    for (auto& argument : argv)
        raw.push_back(argument.data());
    setCommandLine(static_cast<int>(raw.size()), raw.data());

    ASSERT_FALSE(portTaken());
    startUdpListenerIfRequested();
    EXPECT_EQ(engine.udpHandler != nullptr, GetParam().listens);
    EXPECT_EQ(portTaken(), GetParam().listens);
    delete engine.udpHandler;
    engine.udpHandler = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Arguments, UdpListenerTest,
                         ::testing::Values(ArgumentCase{{"\\P"}, true}, ArgumentCase{{"\\p"}, true},
                                           ArgumentCase{{"/P"}, false}, ArgumentCase{{"\\PX"}, false},
                                           ArgumentCase{{"x", "\\P"}, false}, ArgumentCase{{}, false}));

} // namespace
} // namespace kv

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
