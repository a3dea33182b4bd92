#pragma once
// The device end of a pseudo-terminal driven from inside the engine's waits: it
// collects what the engine sent and answers each complete frame from a script.
#include "tests/support/pty_port.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::test {

class ScriptedPeer {
  public:
    // frameLength tells where one frame ends, given the bytes of the frames so far
    // (the whole of received from `start`); reply gives the bytes to answer frame n with
    // ("" for silence).
    ScriptedPeer(
        PtyPort& port,
        std::function<std::size_t(const std::vector<std::uint8_t>&, std::size_t)> frameLength,
        std::function<std::string(std::size_t)> reply);

    // Takes what has arrived and answers the frames completed by it.
    void poll();

    std::vector<std::uint8_t> received;
    // Start offset of every complete frame.
    std::vector<std::size_t> frameStarts;
    std::vector<std::vector<std::uint8_t>> frames() const;

  private:
    PtyPort& port_;
    std::function<std::size_t(const std::vector<std::uint8_t>&, std::size_t)> frameLength_;
    std::function<std::string(std::size_t)> reply_;
    std::size_t next_ = 0;
};

} // namespace kv::test
