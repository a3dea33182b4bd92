#pragma once
// The updater's end of a simulated device's line, opened the way the updater opens a
// port: "COM<n>" through the port map, with the platform's serial calls.
#include "platform/comm.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace kv::sim::test {

class WireClient {
  public:
    explicit WireClient(int comNumber);
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool isOpen() const { return handle_ != platform::invalidCommHandle; }
    void send(const std::vector<std::uint8_t>& bytes);
    // Reads until count bytes arrived or the deadline passed.
    std::vector<std::uint8_t> read(std::size_t count,
                                   std::chrono::milliseconds deadline = std::chrono::seconds(3));
    // One read of whatever arrives first (waiting up to the deadline for anything).
    std::vector<std::uint8_t>
    readSome(std::chrono::milliseconds deadline = std::chrono::seconds(3));
    // Sends and reads the reply of the given length.
    std::vector<std::uint8_t> exchange(const std::vector<std::uint8_t>& bytes, std::size_t count);
    // Reads and drops whatever waits, until a read returns nothing.
    void drain();
    // A read reported an error: the other end went away.
    bool hungUp() const { return hungUp_; }

  private:
    platform::CommHandle handle_;
    bool hungUp_ = false;
};

} // namespace kv::sim::test
