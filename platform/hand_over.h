#pragma once
// A file opened while the window already runs (a double click in a file manager, "Open
// with", the command line) is handed to the running window rather than lost: on POSIX
// through a local socket beside the single-instance guard's lock file, in the same
// private runtime folder. The window that holds the guard listens; a second start writes
// one path and ends. (On Windows the running window takes it as a window message.)
#include <optional>
#include <string>

namespace kv::platform {

class HandOverPoint {
  public:
    // Listens under guardName; only the holder of that guard may, since the socket left
    // by an ended holder is replaced.
    explicit HandOverPoint(const std::string& guardName);
    ~HandOverPoint();
    HandOverPoint(const HandOverPoint&) = delete;
    HandOverPoint& operator=(const HandOverPoint&) = delete;

    // The socket to watch for readability; -1 when nothing listens.
    int descriptor() const { return listening_; }
    // The path a second start handed over, once one has connected; none when no start
    // is waiting or what it wrote is no path.
    std::optional<std::string> takePath();

  private:
    int listening_ = -1;
    std::string socketPath_;
};

// Hands path to the window holding guardName; false when none listens (a window of an
// older Kestrovan, or a folder where no guard could be kept).
bool handOverToRunning(const std::string& guardName, const std::string& path);

} // namespace kv::platform
