// Windows programs on Wine's virtual desktop, as the window tests see and drive them:
// started with the test display, read and pressed through the inspector
// (inspector/main.cpp), and looked at through a screenshot of the display. Set up by
// tests/windows/run:
//   WINEPREFIX                  the prepared prefix, its virtual desktop turned on
//   KESTROVAN_WINE              the wine loader
//   KESTROVAN_DISPLAY           the X display the desktop is shown on
//   KESTROVAN_INSPECTOR         kestrovan-inspector.exe
#pragma once

#include "tests/support/child_process.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

std::string environmentValue(const char* name);

// Polls condition until it holds or deadline passes; the last answer.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Colour&) const = default;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    Colour at(int x, int y) const;
};

class WineDesktop {
  public:
    // A Windows program under Wine, shown on the test display.
    static std::unique_ptr<ChildProcess> start(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               std::map<std::string, std::string> environment = {});

    // The top-level windows of the processes whose image is processName ("x.exe").
    static nlohmann::json survey(const std::string& processName);
    // The first visible top-level window of processName whose caption begins with
    // caption, once it shows and satisfies ready, or nothing after the deadline.
    static std::optional<nlohmann::json>
    waitForWindow(const std::string& processName, const std::string& caption,
                  const std::function<bool(const nlohmann::json&)>& ready,
                  std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // One of the inspector's actions (click, menu, dblclick, pick, close, activate,
    // minimise, restore, key); whether it found its target.
    static bool act(const std::string& verb, const std::string& processName,
                    const std::string& target);

    static Screenshot screenshot();
};

// A path of this machine as the Windows programs under Wine read it: on drive Z:, which is
// the Linux root.
std::string windowsPathOf(std::string path);
// Some panel of the window's status bar holds text.
bool panelsHold(const nlohmann::json& window, const std::string& text);
// A surveyed window is an edition's main window: a form window with a menu bar.
bool isMainWindow(const nlohmann::json& window);
// The control of a surveyed window with that class and text, or null.
const nlohmann::json* controlOf(const nlohmann::json& window, const std::string& kind,
                                const std::string& text);
// The nth control (0 the first) of a class in the survey's order (by control id), or null.
const nlohmann::json* nthControlOf(const nlohmann::json& window, const std::string& kind,
                                   std::size_t n);

} // namespace kv::test
