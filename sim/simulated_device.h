#pragma once
// A simulated bootloader device served over a pseudo-terminal linked into the port map
// as COM<n>, on a thread of its own. The updater under test opens "COM<n>" as it would a
// real port; the test reads back what the device received and stored.
//
// Contract:
// - start() creates the pseudo-terminal, links it as <portMapDir()>/COM<n>
//   (KESTROVAN_PORTS_DIR is honoured, the folder is created when missing) and starts
//   the thread; stop() (or the destructor) ends the thread, closes the pseudo-terminal
//   and removes the link. start() after stop() is not supported.
// - The device holds its own end open, so the updater may close and reopen the port
//   any number of times.
// - Every accessor returns a copy taken under the device's lock and may be called from
//   any thread while the device runs, and after stop().
// - waitUntil() is how a test waits for the device: it returns as soon as the predicate
//   holds on a status snapshot (checked after every change), or false at the deadline.
#include "sim/sim_config.h"
#include "sim/sim_records.h"
#include "sim/sim_shared.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kv::sim {

class DeviceServer;

enum class StartResult : std::uint8_t {
    Ok,
    BadConfig, // empty script, or one deviceId used with two device codes
    ComInUse,  // the port map already has an entry of that name
    NoPseudoTerminal,
    LinkFailed, // the port map folder or link could not be made
    AlreadyStarted
};

class SimulatedDevice {
  public:
    explicit SimulatedDevice(SimConfig config = {});
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    StartResult start(int comNumber);
    void stop();

    int comNumber() const;
    // The pseudo-terminal's device path now ("" while unplugged).
    std::string devicePath() const;
    // <portMapDir()>/COM<n>.
    std::string linkPath() const;

    SimStatus status() const;
    // status(), and firstInputAt starts over: the next byte read sets it again.
    SimStatus takeStatus();
    bool waitUntil(const std::function<bool(const SimStatus&)>& predicate,
                   std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

    // Descrambled program memory of the physical device (image bytes, 0xFF = erased),
    // and its EEPROM; empty when no identity has that deviceId or its code is unknown.
    std::vector<std::uint8_t> programMemory(unsigned deviceId = 0) const;
    std::vector<std::uint8_t> eeprom(unsigned deviceId = 0) const;
    // Intel HEX of program memory (byte addresses, erased lines left out) followed by
    // the EEPROM at 0xF00000; ends with the end-of-file record.
    std::string intelHex(unsigned deviceId = 0) const;

    std::vector<FrameRecord> frameLog() const;
    std::vector<Violation> safetyRecord() const;
    std::vector<FollowUpFrame> followUps() const;

  private:
    SimConfig config_;
    bool configValid_;
    int comNumber_ = 0;
    std::string linkPath_;
    mutable SimShared shared_;
    std::unique_ptr<DeviceServer> server_;
    std::thread thread_;
};

} // namespace kv::sim
