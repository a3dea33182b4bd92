/*
 * Gives tests a client for a simulated device's port, built on the platform's serial calls. The
 * constructor opens COM<n> and sets 115200 baud and immediate reads only when the open worked.
 * read and readSome call commWaitReadable before each commRead, and both set the lasting hungUp_
 * flag on a hang-up or on a read that returns nothing. exchange is a send followed by a read of
 * the given reply length.
 */
#include "tests/sim/wire_client.h"

namespace kv::sim::test {

WireClient::WireClient(int comNumber) : handle_(platform::commOpen(comNumber)) {
    if (!isOpen())
        return;
    platform::commSetLine(handle_, {115200, 8, 0, 2});
    platform::commSetImmediateReads(handle_);
}

WireClient::~WireClient() {
    platform::commClose(handle_);
}

void WireClient::send(const std::vector<std::uint8_t>& bytes) {
    platform::commWrite(handle_, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> WireClient::read(std::size_t count, std::chrono::milliseconds deadline) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + deadline;
    std::vector<std::uint8_t> got;
    while (got.size() < count && Clock::now() < end) {
        // Rounding up means a remainder of 0.3 ms waits 1 ms rather than 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        const auto wait = platform::commWaitReadable(handle_, static_cast<int>(left.count()));
        if (wait == platform::WaitResult::hangUp) {
            hungUp_ = true;
            break;
        }
        // A timeout goes back to the loop condition, whose clock check ends the loop once the
        // deadline has passed.
        if (wait == platform::WaitResult::timeout)
            continue;
        std::uint8_t buffer[512];
        // Never asks for more than is still missing, so with count 6 and 4 bytes already held at
        // most 2 are read, and later bytes stay for the next call.
        const long n =
            platform::commRead(handle_, buffer, std::min(sizeof buffer, count - got.size()));
        // Readable with nothing to read: the device's end is gone.
        if (n <= 0) {
            hungUp_ = true;
            break;
        }
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

std::vector<std::uint8_t> WireClient::readSome(std::chrono::milliseconds deadline) {
    std::vector<std::uint8_t> got;
    const auto wait = platform::commWaitReadable(handle_, static_cast<int>(deadline.count()));
    if (wait == platform::WaitResult::hangUp)
        hungUp_ = true;
    // A timeout returns an empty result without marking a hang-up; a hang-up also returns empty,
    // but with the flag set.
    if (wait != platform::WaitResult::input)
        return got;
    std::uint8_t buffer[512];
    const long n = platform::commRead(handle_, buffer, sizeof buffer);
    if (n <= 0)
        hungUp_ = true;
    else
        got.assign(buffer, buffer + n);
    return got;
}

std::vector<std::uint8_t> WireClient::exchange(const std::vector<std::uint8_t>& bytes,
                                               std::size_t count) {
    send(bytes);
    return read(count);
}

void WireClient::drain() {
    std::uint8_t buffer[512];
    // Stops at the first read that returns zero or less and leaves hungUp_ unchanged.
    while (platform::commRead(handle_, buffer, sizeof buffer) > 0) {
    }
}

} // namespace kv::sim::test
