#include "platform/system_hold.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kv::platform {
namespace {

// The open inhibitor; logind holds shutdown and sleep while it stays open.
int inhibitorFd = -1;

// A hung bus must not hold up a write: the write goes on unheld after this.
constexpr std::uint64_t callTimeoutUs = 2'000'000;

// One connection for the process's holds, made at the first. A bus or logind that once
// let a call time out is not asked again: each write would wait for it on the thread
// that drives the runs.
sd_bus* bus = nullptr;
bool busStalled = false;

struct Reply {
    sd_bus_message* message = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~Reply() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(message);
    }
};

std::string failure(std::string_view what, int negativeErrno) {
    return std::string(what) + ": " + std::strerror(-negativeErrno);
}

HoldResult unavailable(std::string detail) {
    return {HoldStatus::unavailable, std::move(detail)};
}

// 1 once the new connection is ready, 0 when it was not within the call's time-out, or a
// negative errno.
int awaitReady() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(callTimeoutUs);
    for (;;) {
        if (const int ready = sd_bus_is_ready(bus); ready != 0)
            return ready;
        if (const int r = sd_bus_process(bus, nullptr); r < 0)
            return r;
        else if (r > 0)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        if (const int r = sd_bus_wait(bus, left.count()); r < 0)
            return r;
    }
}

void dropBus() {
    // No flush: a stalled bus would hold it for its whole handshake time-out.
    bus = sd_bus_close_unref(bus);
}

} // namespace

HoldResult holdSystem(std::string_view why) {
    if (busStalled)
        return unavailable("the system bus or logind did not answer within 2 s: not asked again");
    if (!bus) {
        if (const int r = sd_bus_open_system(&bus); r < 0) {
            bus = nullptr;
            return unavailable(failure("no system bus", r));
        }
        sd_bus_set_method_call_timeout(bus, callTimeoutUs);
        // The call's time-out does not cover the connection's own handshake.
        if (const int r = awaitReady(); r <= 0) {
            busStalled = r == 0;
            dropBus();
            return unavailable(busStalled ? "the system bus did not answer within 2 s"
                                          : failure("no system bus", r));
        }
    }
    const std::string reason(why);
    Reply call;
    if (const int r = sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "Inhibit", &call.error,
                                         &call.message, "ssss", "shutdown:sleep", "Kestrovan",
                                         reason.c_str(), "block");
        r < 0) {
        busStalled = r == -ETIMEDOUT;
        // A refusal leaves the connection good; a broken one is made again next time.
        if (!sd_bus_is_open(bus) || busStalled)
            dropBus();
        return unavailable(call.error.message ? std::string("logind refused: ") + call.error.message
                                              : failure("logind refused", r));
    }
    int fd = -1;
    if (const int r = sd_bus_message_read(call.message, "h", &fd); r < 0)
        return unavailable(failure("logind's reply", r));
    // The reply owns its descriptor and closes it with the reply.
    const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (kept < 0)
        return unavailable(failure("logind's reply", -errno));
    // The new inhibitor is in place before the old one goes, so a new reason never
    // leaves a gap.
    releaseSystem();
    inhibitorFd = kept;
    return {};
}

void releaseSystem() {
    if (inhibitorFd < 0)
        return;
    close(inhibitorFd);
    inhibitorFd = -1;
}

bool systemHeld() {
    return inhibitorFd >= 0;
}

void setHoldWindow(std::uintptr_t) {}

} // namespace kv::platform
