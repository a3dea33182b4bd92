/*
 * Runs the simulated device's thread loop. Each pass ppoll waits on a wake-up pipe and the
 * pseudo-terminal master, with a time-out from nextDeadline; then it reads input, writes the
 * replies that are due, drops stale partial frames, sends chatter, and handles link drop and
 * re-plug. receive feeds input to the shared protocol under shared_.mutex, and schedule turns the
 * replies into timed Outgoing pieces in outgoing_, which writeDue sends in order. A piece marked
 * dropLinkAfter arms dropDeadline_, checkDrop then unplugs, and checkReplug reopens the link after
 * the configured pause.
 */
#include "sim/device_server.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kv::sim {
namespace {

// 8 data bits, two stop bits and the start bit.
constexpr std::uint64_t bitsPerByte = 11;
// Chatter goes out as one piece every 2 ms, sized by the line speed.
constexpr auto chatterTick = std::chrono::milliseconds(2);
// How long a dropped link waits for the updater to read the last reply.
constexpr auto dropReadDeadline = std::chrono::seconds(2);
// While a drop is pending, the loop wakes this often, because checkDrop has to poll the updater's
// unread count.
constexpr auto dropCheckInterval = std::chrono::milliseconds(5);
// The pseudo-terminal hands written bytes to the updater's side a little later, so an
// empty input queue right after the write does not yet mean they were read.
constexpr auto dropGrace = std::chrono::milliseconds(20);
// How often a failed re-plug is retried.
constexpr auto replugRetryInterval = std::chrono::milliseconds(100);

} // namespace

// faults_ and timing_ are const copies made here, so the running thread never sees later changes
// to config.
DeviceServer::DeviceServer(SimShared& shared, const SimConfig& config, std::string linkPath)
    : shared_(shared), faults_(config.faults), timing_(config.timing),
      linkPath_(std::move(linkPath)) {}

// The pipe ends are set only by open, so the -1 defaults keep an unopened server from closing
// descriptor 0.
DeviceServer::~DeviceServer() {
    if (wakeRead_ >= 0)
        close(wakeRead_);
    if (wakeWrite_ >= 0)
        close(wakeWrite_);
}

// open must run before run, since run polls wakeRead_. A failed pipe is reported as
// NoPseudoTerminal. If the link then fails, the pipe stays open until the destructor closes it.
LinkResult DeviceServer::open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return LinkResult::NoPseudoTerminal;
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    const LinkResult result = link_.open(linkPath_);
    if (result == LinkResult::Ok)
        plug();
    return result;
}

// Called from another thread. The flag is set before the byte is written, so the loop sees it as
// soon as ppoll wakes. The write result is ignored: if the non-blocking pipe is full, a byte is
// already pending and will wake the loop anyway.
void DeviceServer::requestStop() {
    stopRequested_ = true;
    const std::uint8_t byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

// Example: 10 bytes at 115200 baud take 10 * 11 * 1e9 / 115200 = 954861 ns. The division needs
// baudRate above zero.
DeviceServer::Clock::duration DeviceServer::wireTime(std::size_t bytes) const {
    const std::uint64_t nanos = bytes * bitsPerByte * 1'000'000'000ull / timing_.baudRate;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanos));
}

void DeviceServer::run() {
    while (!stopRequested_) {
        // Nanosecond time-outs: a reply held back for line timing goes out when its last
        // byte would have arrived, not at the next whole millisecond.
        timespec timeout{};
        timespec* timeoutOrForever = nullptr;
        // With no deadline the time-out stays null and ppoll blocks until a descriptor is ready.
        if (const auto deadline = nextDeadline()) {
            // A deadline already past is clamped to 0, so ppoll returns at once. Example:
            // 1,500,000,000 ns left gives tv_sec 1 and tv_nsec 500,000,000.
            const auto left = std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now())
                       .count());
            timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
            timeoutOrForever = &timeout;
        }
        // Once the link is about to go, what the updater sends next is lost with it: the
        // device must not take a frame that was sent into an unplugged cable.
        const short input = dropDecided_ ? 0 : POLLIN;
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {link_.masterFd(), input, 0}};
        // POLLOUT is asked for only when the head piece is due; a master that is always writable
        // would otherwise wake ppoll at once on every pass.
        const bool headDue =
            link_.isOpen() && !outgoing_.empty() && outgoing_.front().due <= Clock::now();
        if (headDue)
            fds[1].events |= POLLOUT;
        // While the link is closed, only the wake-up pipe is polled, so the loop sleeps until a
        // stop or a deadline such as replugAt_.
        const nfds_t count = link_.isOpen() ? 2 : 1;
        // A signal interrupting ppoll just starts another pass; any other error ends the loop,
        // which still unplugs below.
        if (ppoll(fds, count, timeoutOrForever, nullptr) < 0 && errno != EINTR)
            break;
        // The non-blocking pipe is drained to empty so a leftover byte does not keep waking ppoll.
        if (fds[0].revents & POLLIN) {
            std::uint8_t drain[16];
            while (read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        // One timestamp is shared by every step of this pass.
        const auto now = Clock::now();
        if (count == 2 && (fds[1].revents & POLLIN))
            receive(now);
        writeDue(now);
        checkFrameGap(now);
        chatter(now);
        checkDrop(now);
        checkReplug(now);
    }
    unplug();
}

std::optional<DeviceServer::Clock::time_point> DeviceServer::nextDeadline() const {
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point t) {
        if (!next || t < *next)
            next = t;
    };
    // A reply already due waits for POLLOUT instead, so a full queue does not spin.
    if (!outgoing_.empty() && outgoing_.front().due > Clock::now())
        consider(outgoing_.front().due);
    if (nextChatter_)
        consider(*nextChatter_);
    else if (faults_.chatterEndless && link_.isOpen() && !faults_.chatterText.empty())
        consider(Clock::now());
    if (dropDeadline_)
        consider(Clock::now() + dropCheckInterval);
    if (replugAt_)
        consider(*replugAt_);
    // Protocol state is read under the mutex. A frame still in progress needs a wake-up once
    // frameGap has passed since the last input, so checkFrameGap can discard it.
    if (link_.isOpen()) {
        std::lock_guard lock(shared_.mutex);
        if (shared_.protocol.frameInProgress())
            consider(lastInput_ + timing_.frameGap);
        if (shared_.protocol.applicationRunning() && !faults_.chatterText.empty() && !nextChatter_)
            consider(lastInput_ + faults_.chatterAfterIdle);
    }
    return next;
}

void DeviceServer::receive(Clock::time_point now) {
    std::uint8_t buffer[4096];
    // One read takes at most 4096 bytes; the rest arrives on later passes. End of file or an error
    // is ignored.
    const ssize_t n = read(link_.masterFd(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    lastInput_ = now;
    std::vector<Reply> replies;
    {
        std::lock_guard lock(shared_.mutex);
        replies = shared_.protocol.feed({buffer, static_cast<std::size_t>(n)});
        shared_.status.bytesReceived += static_cast<std::size_t>(n);
        // A zero time_point marks that no input has come yet, so only the first read sets
        // firstInputAt.
        if (shared_.status.firstInputAt == Clock::time_point{})
            shared_.status.firstInputAt = now;
        shared_.publish();
        // Once the protocol no longer reports the application running, chatter stops unless it is
        // endless.
        if (!shared_.protocol.applicationRunning() && !faults_.chatterEndless)
            stopChatter();
    }
    // Scheduling happens after the lock is released; it touches only this thread's state.
    schedule(std::move(replies), now, static_cast<std::size_t>(n));
}

void DeviceServer::schedule(std::vector<Reply> replies, Clock::time_point readTime,
                            std::size_t count) {
    Clock::time_point base = readTime;
    // rxWireFree_ is when the received bytes finish crossing the wire. Later reads queue behind
    // it, so a burst is not timed as if it arrived at once.
    if (timing_.lineTiming) {
        rxWireFree_ = std::max(rxWireFree_, readTime) + wireTime(count);
        base = rxWireFree_;
    }
    for (auto& reply : replies) {
        Clock::time_point due = base;
        if (reply.afterFlashWrite)
            due += timing_.flashWriteDelay;
        // A reply never goes ahead of one already queued.
        if (!outgoing_.empty())
            due = std::max(due, outgoing_.back().due);
        if (timing_.lineTiming) {
            // The reply takes the transmit line after the previous reply. Example: a 5-byte reply
            // at 115200 baud adds 477430 ns.
            due = std::max(due, txWireFree_) + wireTime(reply.bytes.size());
            txWireFree_ = due;
        }
        // splitBytes 0 sends the reply whole. The max with 1 keeps the step non-zero for an empty
        // reply.
        const std::size_t piece = faults_.splitBytes == 0
                                      ? std::max<std::size_t>(reply.bytes.size(), 1)
                                      : faults_.splitBytes;
        // at == 0 queues one empty piece for an empty reply, so its dropLinkAfter still takes
        // effect. Example: 10 bytes with splitBytes 4 gives pieces [0,4), [4,8) and [8,10), due at
        // due, due+pause and due+2*pause.
        for (std::size_t at = 0; at < reply.bytes.size() || at == 0; at += piece) {
            const std::size_t end = std::min(reply.bytes.size(), at + piece);
            Outgoing out{due,
                         {reply.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          reply.bytes.begin() + static_cast<std::ptrdiff_t>(end)},
                         false};
            // Only the last piece carries the drop, so the link goes after the whole reply.
            out.dropLinkAfter = reply.dropLinkAfter && end == reply.bytes.size();
            // Set when the reply is queued, so run stops reading input from here on.
            dropDecided_ = dropDecided_ || out.dropLinkAfter;
            outgoing_.push_back(std::move(out));
            due += faults_.splitPause;
        }
    }
}

void DeviceServer::writeDue(Clock::time_point now) {
    while (link_.isOpen() && !outgoing_.empty() && outgoing_.front().due <= now) {
        Outgoing& head = outgoing_.front();
        if (!head.bytes.empty()) {
            const ssize_t put = write(link_.masterFd(), head.bytes.data(), head.bytes.size());
            // A failed write leaves the head in place for a later pass.
            if (put < 0)
                return;
            {
                std::lock_guard lock(shared_.mutex);
                shared_.status.bytesSent += static_cast<std::size_t>(put);
            }
            // After a partial write the remainder stays at the head, and POLLOUT wakes the loop
            // when the master can take more.
            head.bytes.erase(head.bytes.begin(), head.bytes.begin() + put);
            if (!head.bytes.empty())
                return;
        }
        // The drop clock starts when the last piece is written, not when it was scheduled.
        if (head.dropLinkAfter) {
            dropWritten_ = now;
            dropDeadline_ = now + dropReadDeadline;
        }
        outgoing_.pop_front();
    }
}

void DeviceServer::chatter(Clock::time_point now) {
    if (!link_.isOpen() || faults_.chatterText.empty())
        return;
    if (!faults_.chatterEndless) {
        std::lock_guard lock(shared_.mutex);
        if (!shared_.protocol.applicationRunning()) {
            stopChatter();
            return;
        }
    }
    // Non-endless chatter starts only after chatterAfterIdle of quiet since the last input;
    // endless chatter starts at once.
    if (!nextChatter_) {
        if (!faults_.chatterEndless && now - lastInput_ < faults_.chatterAfterIdle)
            return;
        nextChatter_ = now;
    }
    if (now < *nextChatter_)
        return;
    // As much as the line carries in one tick, so the updater's reads still find gaps.
    const std::size_t perTick =
        std::max<std::size_t>(1, static_cast<std::size_t>(chatterTick / wireTime(1)));
    std::vector<std::uint8_t> piece;
    for (std::size_t i = 0; i < perTick; ++i) {
        piece.push_back(static_cast<std::uint8_t>(faults_.chatterText[chatterOffset_]));
        // The offset wraps, so the text repeats without end.
        chatterOffset_ = (chatterOffset_ + 1) % faults_.chatterText.size();
    }
    // Pauses are measured only between successful writes. stopChatter clears lastChatter_, so the
    // gap before a new burst is not counted.
    if (write(link_.masterFd(), piece.data(), piece.size()) > 0) {
        std::lock_guard lock(shared_.mutex);
        shared_.status.chattering = true;
        if (lastChatter_)
            shared_.status.longestChatterPause =
                std::max(shared_.status.longestChatterPause, now - *lastChatter_);
        lastChatter_ = now;
        shared_.changed.notify_all();
    }
    nextChatter_ = now + chatterTick;
}

void DeviceServer::stopChatter() {
    nextChatter_.reset();
    lastChatter_.reset();
}

void DeviceServer::checkFrameGap(Clock::time_point now) {
    // The time check runs before the lock, so an active line costs no locking.
    if (now - lastInput_ < timing_.frameGap)
        return;
    std::lock_guard lock(shared_.mutex);
    if (!shared_.protocol.frameInProgress())
        return;
    shared_.protocol.lineIdle();
    shared_.publish();
}

void DeviceServer::checkDrop(Clock::time_point now) {
    // The drop waits dropGrace after the write before trusting the unread count.
    if (!dropDeadline_ || now < dropWritten_ + dropGrace)
        return;
    // The unplug happens once the updater has read everything or the deadline has passed,
    // whichever comes first.
    if (link_.unreadByUpdater() > 0 && now < *dropDeadline_)
        return;
    dropDeadline_.reset();
    // Cleared so a re-plugged link reads input again.
    dropDecided_ = false;
    unplug();
    // Without replugAfter the link stays closed until the stop.
    if (faults_.replugAfter)
        replugAt_ = now + *faults_.replugAfter;
}

void DeviceServer::checkReplug(Clock::time_point now) {
    if (!replugAt_ || now < *replugAt_)
        return;
    // A failed reopen is retried every replugRetryInterval until it succeeds or the loop stops.
    if (link_.open(linkPath_) != LinkResult::Ok) {
        replugAt_ = now + replugRetryInterval;
        return;
    }
    replugAt_.reset();
    plug();
}

void DeviceServer::plug() {
    std::lock_guard lock(shared_.mutex);
    shared_.devicePath = link_.devicePath();
    shared_.status.linkUp = true;
    // The generation counts every plug, including the first one from open.
    ++shared_.status.linkGeneration;
    shared_.publish();
}

void DeviceServer::unplug() {
    // The link and the queue are cleared before the lock is taken; only the shared protocol and
    // status need the mutex.
    link_.close();
    outgoing_.clear();
    stopChatter();
    std::lock_guard lock(shared_.mutex);
    shared_.protocol.linkDropped();
    shared_.devicePath.clear();
    shared_.status.linkUp = false;
    shared_.publish();
}

} // namespace kv::sim
