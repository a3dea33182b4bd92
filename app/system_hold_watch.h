#pragma once
// The write watch of a program that writes devices itself (the headless run, the edition
// windows): the system is held from a device's first frame to its verdict
// (platform/system_hold.h). A system that cannot be held is said once, through tell,
// and the write goes on.
#include "engine/write_watch.h"

#include <functional>
#include <string>
#include <vector>

namespace kv {

// The reason the system shows for the hold: "Kestrovan is writing firmware to a device on
// COM5; do not switch off", or "to devices on COM5, COM7" for several ports.
std::string holdReason(const std::vector<int>& comNumbers);

class SystemHoldWatch : public WriteWatch {
  public:
    // tell: given once the line that says why the system is not held; empty: said to no one.
    explicit SystemHoldWatch(std::function<void(const std::string&)> tell = {});
    ~SystemHoldWatch() override;
    SystemHoldWatch(const SystemHoldWatch&) = delete;
    SystemHoldWatch& operator=(const SystemHoldWatch&) = delete;

    void writingBegins(int comNumber) override;
    void writingEnds() override;

  private:
    std::function<void(const std::string&)> tell_;
    bool told_ = false;
};

// Holds the system for the ports being written, from a list that changes as ports begin
// and end: the station's supervisor holds for its workers this way.
class PortsHold {
  public:
    explicit PortsHold(std::function<void(const std::string&)> tell = {});
    ~PortsHold();
    PortsHold(const PortsHold&) = delete;
    PortsHold& operator=(const PortsHold&) = delete;

    void begin(int comNumber);
    void end(int comNumber);

  private:
    void update();

    std::function<void(const std::string&)> tell_;
    bool told_ = false;
    std::vector<int> writing_;
};

} // namespace kv
