#pragma once
// A pseudo-terminal attached as a COM port through a temporary port map: the program
// under test opens "COM<n>" and the test talks to the other end.
#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

class PtyPort {
  public:
    explicit PtyPort(int comNumber = 7);
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    int comNumber() const { return comNumber_; }
    int portIndex() const { return comNumber_ - 1; }
    const std::string& devicePath() const { return devicePath_; }
    const std::string& portMapDir() const { return mapDir_.path(); }
    int masterFd() const { return master_; }

    void write(const std::vector<std::uint8_t>& bytes);
    // Reads from the device side until count bytes arrived or the deadline passed.
    std::vector<std::uint8_t> read(std::size_t count,
                                   std::chrono::milliseconds deadline = std::chrono::seconds(2));
    // Adds one more COM name for the same pseudo-terminal to the port map.
    void linkAs(int comNumber) const;
    // Closes the device side, as an unplugged adapter does.
    void hangUp();

  private:
    int comNumber_;
    std::string devicePath_;
    int master_ = -1;
    TempDir mapDir_;
    ScopedEnv portsEnv_;
};

} // namespace kv::test
