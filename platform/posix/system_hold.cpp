#include "platform/system_hold.h"

#include <systemd/sd-bus.h>

#include <cerrno>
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

struct BusCall {
    sd_bus* bus = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusCall() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_flush_close_unref(bus);
    }
};

std::string failure(std::string_view what, int negativeErrno) {
    return std::string(what) + ": " + std::strerror(-negativeErrno);
}

HoldResult unavailable(std::string detail) {
    return {HoldStatus::unavailable, std::move(detail)};
}

} // namespace

HoldResult holdSystem(std::string_view why) {
    BusCall call;
    if (const int r = sd_bus_open_system(&call.bus); r < 0)
        return unavailable(failure("no system bus", r));
    sd_bus_set_method_call_timeout(call.bus, callTimeoutUs);
    const std::string reason(why);
    if (const int r = sd_bus_call_method(
            call.bus, "org.freedesktop.login1", "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager", "Inhibit", &call.error, &call.reply, "ssss",
            "shutdown:sleep", "Kestrovan", reason.c_str(), "block");
        r < 0)
        return unavailable(call.error.message ? std::string("logind refused: ") + call.error.message
                                              : failure("logind refused", r));
    int fd = -1;
    if (const int r = sd_bus_message_read(call.reply, "h", &fd); r < 0)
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
