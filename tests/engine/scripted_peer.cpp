/*
 * Acts as the device end of a pseudo-terminal, read without blocking whenever the engine waits.
 * Each poll drains the master side into received. The frameLength callback then cuts complete
 * frames from where the last one ended, records their starts, and writes the reply callback's
 * answer for each. Bytes of an unfinished frame stay in received until a later poll completes
 * them.
 */
#include "tests/engine/scripted_peer.h"

#include <poll.h>
#include <unistd.h>

namespace kv::test {

ScriptedPeer::ScriptedPeer(
    PtyPort& port,
    std::function<std::size_t(const std::vector<std::uint8_t>&, std::size_t)> frameLength,
    std::function<std::string(std::size_t)> reply)
    : port_(port), frameLength_(std::move(frameLength)), reply_(std::move(reply)) {}

void ScriptedPeer::poll() {
    for (;;) {
        // A zero timeout keeps the poll from blocking the engine's wait; the loop ends as soon as
        // nothing is readable.
        pollfd pfd{port_.masterFd(), POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0 || !(pfd.revents & POLLIN))
            break;
        std::uint8_t buffer[512];
        const ssize_t got = ::read(port_.masterFd(), buffer, sizeof buffer);
        if (got <= 0)
            break;
        received.insert(received.end(), buffer, buffer + got);
    }
    for (;;) {
        if (next_ >= received.size())
            break;
        const std::size_t length = frameLength_(received, next_);
        // A length of 0, or a frame that runs past the bytes received so far, stops the split
        // without moving next_, so the same start is tried again on the next poll.
        if (length == 0 || next_ + length > received.size())
            break;
        frameStarts.push_back(next_);
        next_ += length;
        // Replies are chosen by the zero-based number of the frame just completed.
        const std::string answer = reply_(frameStarts.size() - 1);
        if (!answer.empty())
            port_.write(std::vector<std::uint8_t>(answer.begin(), answer.end()));
    }
}

std::vector<std::vector<std::uint8_t>> ScriptedPeer::frames() const {
    std::vector<std::vector<std::uint8_t>> result;
    for (std::size_t i = 0; i < frameStarts.size(); ++i) {
        // The last frame ends at next_ rather than at the end of received, so trailing bytes of an
        // incomplete frame are left out.
        const std::size_t end = i + 1 < frameStarts.size() ? frameStarts[i + 1] : next_;
        result.emplace_back(received.begin() + static_cast<long>(frameStarts[i]),
                            received.begin() + static_cast<long>(end));
    }
    return result;
}

} // namespace kv::test
