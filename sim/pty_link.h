#pragma once
// One pseudo-terminal standing in for a serial adapter: the device's (master) end, a
// held open copy of the updater's (slave) end so the master never reads end-of-file
// while the updater has its port closed, and the port map link that names it COM<n>.
#include <cstdint>
#include <string>

namespace kv::sim {

enum class LinkResult : std::uint8_t { Ok, ComInUse, NoPseudoTerminal, LinkFailed };

class PtyLink {
  public:
    PtyLink() = default;
    ~PtyLink() { close(); }
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Creates the pseudo-terminal in raw mode and the link linkPath -> its device,
    // making the link's folder when missing. An existing entry at linkPath is left
    // alone and reported as ComInUse.
    LinkResult open(const std::string& linkPath);
    // Closes both ends (the updater's side sees a hang-up) and removes the link if it
    // still points at this pseudo-terminal.
    void close();

    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    // Bytes written by the device that the updater has not read yet.
    int unreadByUpdater() const;
    const std::string& devicePath() const { return devicePath_; }

  private:
    int master_ = -1;
    int heldSlave_ = -1;
    std::string devicePath_;
    std::string linkPath_;
};

} // namespace kv::sim
