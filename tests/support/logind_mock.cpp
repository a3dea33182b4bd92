/*
 * Starts a private dbus-daemon on a socket in a temporary folder and waits for the socket file. It
 * then starts the python-dbusmock logind template pointed at that bus, and waits until
 * ListInhibitors answers. Both stages share one 20 s deadline. If either stage fails, the
 * constructor returns early, ready_ stays false, and DBUS_SYSTEM_BUS_ADDRESS is left unchanged.
 */
#include "tests/support/logind_mock.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace kv::test {
namespace {

constexpr auto startDeadline = std::chrono::seconds(20);
constexpr auto pollPause = std::chrono::milliseconds(20);

// Connects as a client to address and calls ListInhibitors. It keeps what, who, why and mode from
// each (ssssuu) entry and drops uid and pid. Any failed step gives nullopt.
std::optional<std::vector<Inhibitor>> listInhibitors(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return std::nullopt;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::optional<std::vector<Inhibitor>> result;
    if (sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0 &&
        sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", "ListInhibitors", &error, &reply,
                           "") >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "(ssssuu)") >= 0) {
        // Emplaced before reading, so an answer with no inhibitors gives an empty vector rather
        // than nullopt.
        result.emplace();
        const char *what, *who, *why, *mode;
        std::uint32_t uid, pid;
        while (sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0)
            result->push_back({what, who, why, mode});
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    return result;
}

} // namespace

void PrintTo(const Inhibitor& inhibitor, std::ostream* out) {
    *out << inhibitor.what << " / " << inhibitor.who << " / " << inhibitor.why << " / "
         << inhibitor.mode;
}

// For COM5 the reason reads "Kestrovan is writing firmware to a device on COM5; do not switch
// off".
Inhibitor writingHold(int comNumber) {
    return {"shutdown:sleep", "Kestrovan",
            "Kestrovan is writing firmware to a device on COM" + std::to_string(comNumber) +
                "; do not switch off",
            "block"};
}

LogindMock::LogindMock() : address_("unix:path=" + dir_.path() + "/system_bus_socket") {
    // The daemon gets an empty environment map, so it inherits the test's environment. The
    // --address option places its socket in dir_.
    bus_ = std::make_unique<ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + address_},
        std::map<std::string, std::string>{});
    // One deadline covers both the socket wait and the mock's first answer.
    const auto deadline = std::chrono::steady_clock::now() + startDeadline;
    struct stat info {};
    while (stat((dir_.path() + "/system_bus_socket").c_str(), &info) != 0) {
        if (!bus_->running() || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(pollPause);
    }
    logind_ = std::make_unique<ChildProcess>(
        "/usr/bin/python3",
        std::vector<std::string>{"-m", "dbusmock", "--system", "--template", "logind"},
        environment());
    // A running mock process is not yet a registered service, so the loop polls the real method
    // until it answers.
    while (!listInhibitors(address_)) {
        if (!logind_->running() || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(pollPause);
    }
    // Set only once the mock answers, so a failed start never points the test process at a dead
    // bus.
    systemBus_ = std::make_unique<ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", address_);
    ready_ = true;
}

LogindMock::~LogindMock() {
    // The mock stops before the bus it is connected to. Each process gets SIGTERM and a wait, so
    // the ChildProcess destructors find them ended.
    for (auto* process : {logind_.get(), bus_.get()}) {
        if (process && process->running()) {
            process->signal(SIGTERM);
            process->wait();
        }
    }
}

std::map<std::string, std::string> LogindMock::environment() const {
    return {{"DBUS_SYSTEM_BUS_ADDRESS", address_}};
}

std::optional<std::vector<Inhibitor>> LogindMock::inhibitors() const {
    return listInhibitors(address_);
}

} // namespace kv::test
