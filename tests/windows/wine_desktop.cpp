/*
 * Launches Windows programs through the Wine loader on the test display, and observes them by
 * running the inspector, whose JSON output is parsed into a list of top-level windows, and by
 * capturing the X root window with ImageMagick's import as binary PPM. Every observation is a
 * fresh child process, so waitForWindow repeats a whole survey on each 20 ms poll until a window
 * matches. The remaining helpers search a surveyed window's controls array by class and by text or
 * position.
 */
#include "tests/windows/wine_desktop.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace kv::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An unset variable gives an empty string rather than null, so callers can pass the value straight
// on.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        // The condition is checked once more after the deadline, so a condition that became true
        // during the final sleep still counts.
        if (Clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

Colour Screenshot::at(int x, int y) const {
    // A point outside the image reads as -1 components, a colour no real pixel has, so comparisons
    // near the edges fail instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    // Rows are packed three bytes per pixel: pixel (2,1) in a 10-wide image starts at (1*10+2)*3 =
    // 36.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::unique_ptr<ChildProcess> WineDesktop::start(const std::string& program,
                                                 const std::vector<std::string>& arguments,
                                                 std::map<std::string, std::string> environment) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // insert keeps any key the caller already set, so a caller's DISPLAY wins; an empty
    // WAYLAND_DISPLAY leaves only the X display to Wine.
    environment.insert(
        {{"DISPLAY", environmentValue("KESTROVAN_DISPLAY")}, {"WAYLAND_DISPLAY", ""}});
    return std::make_unique<ChildProcess>(environmentValue("KESTROVAN_WINE"), all, environment);
}

nlohmann::json WineDesktop::survey(const std::string& processName) {
    auto inspector = start(environmentValue("KESTROVAN_INSPECTOR"), {"survey", processName});
    // A failed inspector run reads as an empty array, that is, no windows; with exceptions off,
    // unparsable output becomes a discarded JSON value instead of throwing.
    if (inspector->wait(30s) != 0)
        return nlohmann::json::array();
    return nlohmann::json::parse(inspector->standardOutput(), nullptr, false);
}

std::optional<nlohmann::json>
WineDesktop::waitForWindow(const std::string& processName, const std::string& caption,
                           const std::function<bool(const nlohmann::json&)>& ready,
                           std::chrono::milliseconds deadline) {
    std::optional<nlohmann::json> found;
    waitFor(
        [&] {
            for (const auto& window : survey(processName)) {
                if (window.value("visible", false) &&
                    window.value("text", "").starts_with(caption) && ready(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        deadline);
    return found;
}

bool WineDesktop::act(const std::string& verb, const std::string& processName,
                      const std::string& target) {
    auto inspector = start(environmentValue("KESTROVAN_INSPECTOR"), {verb, processName, target});
    return inspector->wait(30s) == 0;
}

// The whole display as the X server holds it, read as binary PPM.
Screenshot WineDesktop::screenshot() {
    ChildProcess import("/usr/bin/import",
                        {"-window", "root", "-display", environmentValue("KESTROVAN_DISPLAY"),
                         "-depth", "8", "ppm:-"},
                        {});
    Screenshot shot;
    if (import.wait(30s) != 0)
        return shot;
    const std::string data = import.standardOutput();
    std::istringstream header(data);
    std::string magic;
    int maximum = 0;
    header >> magic >> shot.width >> shot.height >> maximum;
    // tellg stops right after the maximum value, and the single whitespace byte that ends a PPM
    // header is skipped.
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    // A 640x480 capture needs 640*480*3 = 921600 bytes.
    const std::size_t size = static_cast<std::size_t>(shot.width) * shot.height * 3;
    // Only 8-bit binary PPM with enough bytes is accepted; anything else gives an empty
    // screenshot, whose at() reads -1 everywhere.
    if (magic != "P6" || maximum != 255 || data.size() < start + size)
        return {};
    shot.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                    data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return shot;
}

const nlohmann::json* nthControlOf(const nlohmann::json& window, const std::string& kind,
                                   std::size_t n) {
    for (const auto& control : window["controls"]) {
        // n counts down only on controls of the matching class, and the post-decrement tests
        // before counting: n = 1 skips the first match and returns the second.
        if (control["class"] == kind && n-- == 0)
            return &control;
    }
    return nullptr;
}

std::string windowsPathOf(std::string path) {
    std::ranges::replace(path, '/', '\\');
    // /tmp/a becomes Z:\tmp\a.
    return "Z:" + path;
}

bool panelsHold(const nlohmann::json& window, const std::string& text) {
    const nlohmann::json* bar = nthControlOf(window, "msctls_statusbar32", 0);
    if (!bar)
        return false;
    for (const auto& panel : (*bar)["panels"]) {
        // Panels that are not strings are skipped.
        if (panel.is_string() && panel.get<std::string>().find(text) != std::string::npos)
            return true;
    }
    return false;
}

bool isMainWindow(const nlohmann::json& window) {
    return window["class"] == "KestrovanForm" && window["hasMenu"].get<bool>();
}

const nlohmann::json* controlOf(const nlohmann::json& window, const std::string& kind,
                                const std::string& text) {
    for (const auto& control : window["controls"]) {
        if (control["class"] == kind && control["text"] == text)
            return &control;
    }
    return nullptr;
}

} // namespace kv::test
