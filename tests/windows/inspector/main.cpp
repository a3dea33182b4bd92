// The window tests' inspector, run under Wine beside the program under test:
//   inspector survey PROCESS            the process's windows and controls as JSON
//   inspector click PROCESS CAPTION     presses the visible button with that caption
//   inspector menu PROCESS POSITION     picks the menu bar item at that place (0 the first)
//   inspector dblclick PROCESS TEXT     double-clicks the visible control with that text
//   inspector pick PROCESS ITEM         selects that item of a visible list or drop-down box
//   inspector close PROCESS CAPTION     closes the visible window with that caption
//   inspector activate PROCESS CAPTION  brings the visible window with that caption in front
//   inspector refuses-end PROCESS CAPTION  0 when the window refuses the session's end
//   inspector end-session PROCESS CAPTION  ends the session for the window by force
//   inspector key PROCESS KEY           presses tab, enter, escape or alt+LETTER where the keyboard
//   is inspector timed-press PROCESS CAPTION  presses the button, says when it goes and comes back
// PROCESS is an image name such as kestrovan.exe. Exit status 0 when done, 3 when the
// target was not found, 2 on a wrong command line.
#include "tests/windows/inspector/actions.h"
#include "tests/windows/inspector/keystrokes.h"
#include "tests/windows/inspector/survey.h"
#include "tests/windows/inspector/timed_press.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Action = bool (*)(const std::wstring&, const std::wstring&);

// The arguments as the user typed them, whatever the code page.
std::vector<std::wstring> wideArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> all(arguments, arguments + count);
    LocalFree(arguments);
    return all;
}

int run(const std::vector<std::wstring>& arguments) {
    using namespace kv::inspector;
    const std::map<std::wstring, Action> actions = {{L"click", clickButton},
                                                    {L"menu", pickMenuItem},
                                                    {L"dblclick", doubleClickControl},
                                                    {L"pick", pickListItem},
                                                    {L"close", closeWindow},
                                                    {L"key", pressKey},
                                                    {L"activate", activateWindow},
                                                    {L"timed-press", timedPress},
                                                    {L"minimise", minimiseWindow},
                                                    {L"restore", restoreWindow},
                                                    {L"refuses-end", refusesSessionEnd},
                                                    {L"end-session", endSession}};
    if (arguments.size() == 3 && arguments[1] == L"survey") {
        std::puts(surveyOf(arguments[2]).dump().c_str());
        return 0;
    }
    const auto action = arguments.size() == 4 ? actions.find(arguments[1]) : actions.end();
    if (action == actions.end()) {
        std::fputs(
            "usage: inspector "
            "survey|click|menu|dblclick|pick|close|activate|minimise|restore|key|timed-press|"
            "refuses-end|end-session "
            "PROCESS "
            "[TEXT]\n",
            stderr);
        return 2;
    }
    return action->second(arguments[2], arguments[3]) ? 0 : 3;
}

} // namespace

int main() {
    return run(wideArguments());
}
