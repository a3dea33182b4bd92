#pragma once
// A logind of the tests' own: python3-dbusmock's logind template on a private bus that
// stands in for the system bus (DBUS_SYSTEM_BUS_ADDRESS names it while the object lives),
// and the inhibitors it holds now.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kv::test {

struct Inhibitor {
    std::string what;
    std::string who;
    std::string why;
    std::string mode;
    bool operator==(const Inhibitor&) const = default;
};
void PrintTo(const Inhibitor& inhibitor, std::ostream* out);

// The inhibitor Kestrovan takes while it writes a device on COM<comNumber>.
Inhibitor writingHold(int comNumber);

class LogindMock {
  public:
    LogindMock();
    ~LogindMock();
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;

    // False when the bus or the mock could not be started.
    bool ready() const { return ready_; }
    // The environment entry that points a child process at this bus.
    std::map<std::string, std::string> environment() const;
    // The inhibitors taken and not yet released; nothing when the mock did not answer.
    std::optional<std::vector<Inhibitor>> inhibitors() const;

  private:
    TempDir dir_;
    std::string address_;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> logind_;
    std::unique_ptr<ScopedEnv> systemBus_;
    bool ready_ = false;
};

} // namespace kv::test
