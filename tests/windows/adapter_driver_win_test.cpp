// The adapter's driver as Windows keeps it, on Windows itself (Wine): devices registered
// with SetupAPI as a driver's installation leaves them (an FTDI port with its latency
// timer in its Device Parameters, bridges with and without a function driver), read
// through the platform layer, then through --list-ports and a headless run. Wine's
// SetupAPI lists the devices registered here as present; it keeps no device status, so a
// problem code cannot be faked and a driverless device is one without a "Service".
#include "app/adapter_hints.h"
#include "app/list_ports.h"
#include "platform/adapter_driver.h"
#include "platform/child_process.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <windows.h>

#include <setupapi.h>

namespace kv::platform {
namespace {

using namespace std::chrono_literals;

// {4D36E978-E325-11CE-BFC1-08002BE10318}: "Ports", the class of every COM port.
constexpr GUID portsClass = {
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
// {4D36E97E-E325-11CE-BFC1-08002BE10318}: "Other devices", where a device without its
// driver waits.
constexpr GUID otherDevicesClass = {
    0x4D36E97E, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// A device registered for the life of the object, removed with its keys after.
class RegisteredDevice {
  public:
    RegisteredDevice(const wchar_t* instanceId, const GUID& deviceClass, const wchar_t* description)
        : set_(SetupDiCreateDeviceInfoList(&deviceClass, nullptr)) {
        device_.cbSize = sizeof device_;
        registered_ = set_ != INVALID_HANDLE_VALUE &&
                      SetupDiCreateDeviceInfoW(set_, instanceId, &deviceClass, description, nullptr,
                                               0, &device_) &&
                      SetupDiRegisterDeviceInfo(set_, &device_, 0, nullptr, nullptr, nullptr);
    }
    ~RegisteredDevice() {
        if (registered_)
            SetupDiRemoveDevice(set_, &device_);
        if (set_ != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set_);
    }
    RegisteredDevice(const RegisteredDevice&) = delete;
    RegisteredDevice& operator=(const RegisteredDevice&) = delete;

    bool registered() const { return registered_; }

    // A value of the device's Device Parameters, as its driver's installation writes it.
    bool setParameter(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        const HKEY key = SetupDiCreateDevRegKeyW(set_, &device_, DICS_FLAG_GLOBAL, 0, DIREG_DEV,
                                                 nullptr, nullptr);
        if (key == INVALID_HANDLE_VALUE)
            return false;
        const LONG result =
            RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    bool setText(const wchar_t* name, const std::wstring& text) {
        return setParameter(name, REG_SZ, text.c_str(),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    bool setDword(const wchar_t* name, DWORD value) {
        return setParameter(name, REG_DWORD, &value, sizeof value);
    }
    bool removeParameter(const wchar_t* name) {
        const HKEY key =
            SetupDiOpenDevRegKey(set_, &device_, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_SET_VALUE);
        if (key == INVALID_HANDLE_VALUE)
            return false;
        RegDeleteValueW(key, name);
        RegCloseKey(key);
        return true;
    }
    // A device property SetupAPI keeps in the device's own key (its friendly name, the
    // function driver's service).
    bool setProperty(DWORD property, const std::wstring& text) {
        return SetupDiSetDeviceRegistryPropertyW(
            set_, &device_, property, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

  private:
    HDEVINFO set_;
    SP_DEVINFO_DATA device_{};
    bool registered_ = false;
};

// COM250 as FTDI's driver installs it: the port under the driver's own enumerator, its
// name and latency timer in its Device Parameters. No port of Wine's has that name, so a
// run on it ends at once.
class FtdiPort : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(port.registered());
        ASSERT_TRUE(port.setText(L"PortName", L"COM250"));
        ASSERT_TRUE(port.setProperty(SPDRP_FRIENDLYNAME, L"USB Serial Port (COM250)"));
        ASSERT_TRUE(port.setDword(L"LatencyTimer", 16));
    }

    RegisteredDevice port{L"FTDIBUS\\VID_0403+PID_6001+A10K1234A\\0000", portsClass,
                          L"USB Serial Port"};
};

struct StoredTimer {
    const char* name;
    DWORD type;
    std::wstring text; // for REG_SZ
    DWORD number;      // for REG_DWORD
    std::optional<int> read;
};

class FtdiPortTimer : public FtdiPort, public ::testing::WithParamInterface<StoredTimer> {};

TEST_P(FtdiPortTimer, IsReadFromThePortsDeviceParameters) {
    const StoredTimer& stored = GetParam();
    if (stored.type == REG_NONE)
        ASSERT_TRUE(port.removeParameter(L"LatencyTimer"));
    else if (stored.type == REG_SZ)
        ASSERT_TRUE(port.setText(L"LatencyTimer", stored.text));
    else
        ASSERT_TRUE(port.setDword(L"LatencyTimer", stored.number));
    EXPECT_EQ(adapterLatencyTimerMs(250), stored.read);
    EXPECT_EQ(adapterLatencyTimerMs(249), std::nullopt) << "another port";
}

INSTANTIATE_TEST_SUITE_P(Values, FtdiPortTimer,
                         ::testing::Values(StoredTimer{"default", REG_DWORD, L"", 16, 16},
                                           StoredTimer{"lowest", REG_DWORD, L"", 1, 1},
                                           StoredTimer{"highest", REG_DWORD, L"", 255, 255},
                                           StoredTimer{"zero", REG_DWORD, L"", 0, std::nullopt},
                                           StoredTimer{"beyond", REG_DWORD, L"", 256, std::nullopt},
                                           StoredTimer{"text", REG_SZ, L"16", 0, std::nullopt},
                                           StoredTimer{"missing", REG_NONE, L"", 0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output of kestrovan.com with these arguments, once it has ended.
std::string consoleProgramOutput(const std::vector<std::string>& arguments) {
    std::string program = ownExecutablePath();
    program = program.substr(0, program.find_last_of('\\')) + "\\kestrovan.com";
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess child;
    std::string error;
    if (!child.start(command, error))
        return "cannot start: " + error;
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (child.readOutput(output) == OutputState::open &&
           std::chrono::steady_clock::now() < deadline)
        waitForChildren({&child}, 100ms);
    child.reapWithin(20s);
    std::erase(output, '\r');
    return output;
}

TEST_F(FtdiPort, ListPortsAndAHeadlessRunSayHowToLowerTheTimer) {
    const std::string note = latencyTimerNote(16);
    ASSERT_NE(note, "");
    EXPECT_EQ(consoleProgramOutput({"--list-ports"}),
              "COM250\tUSB Serial Port (COM250)\t" + note + "\n");

    // No device is on COM250: the run ends with "Invalid Port Com", its hint first.
    const std::string run = consoleProgramOutput({"--headless", "--port", "COM250"});
    EXPECT_EQ(run.substr(0, run.find('\n')), "COM250: " + note) << run;

    std::istringstream events(consoleProgramOutput({"--headless", "--events", "--port", "COM250"}));
    std::string first;
    std::getline(events, first);
    const auto start = nlohmann::json::parse(first, nullptr, false);
    ASSERT_TRUE(start.is_object()) << first;
    EXPECT_EQ(start.value("event", ""), "start");
    EXPECT_EQ(start.value("latency_timer_ms", 0), 16) << first;

    ASSERT_TRUE(port.setDword(L"LatencyTimer", 1));
    EXPECT_EQ(consoleProgramOutput({"--list-ports"}), "COM250\tUSB Serial Port (COM250)\n")
        << "a timer of 1 ms is no news";
}

// What listPorts writes on its two streams.
struct ListedText {
    std::string ports;
    std::string diagnostics;
};

std::string readBack(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

ListedText listedText() {
    const auto folder = makePrivateTempDir("kestrovan-test");
    if (!folder)
        return {};
    std::FILE* ports = std::fopen((*folder + "\\ports.txt").c_str(), "w+b");
    std::FILE* diagnostics = std::fopen((*folder + "\\diagnostics.txt").c_str(), "w+b");
    if (!ports || !diagnostics)
        return {};
    listPorts(ports, diagnostics);
    ListedText text{readBack(ports), readBack(diagnostics)};
    std::filesystem::remove_all(std::filesystem::u8path(*folder));
    return text;
}

TEST(DriverlessBridge, IsNamedWithItsDriverAndAWorkingOneIsNot) {
    RegisteredDevice driverless(L"USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2", otherDevicesClass,
                                L"USB2.0-Serial");
    RegisteredDevice working(L"USB\\VID_10C4&PID_EA60\\0001", portsClass,
                             L"CP210x USB to UART Bridge");
    RegisteredDevice otherDevice(L"USB\\VID_046D&PID_C077\\5&1&0&1", otherDevicesClass,
                                 L"USB Receiver");
    ASSERT_TRUE(driverless.registered());
    ASSERT_TRUE(working.registered());
    ASSERT_TRUE(otherDevice.registered());
    ASSERT_TRUE(working.setProperty(SPDRP_SERVICE, L"silabser"));

    std::vector<std::string> found;
    for (const auto& device : driverlessUsbDevices()) {
        found.push_back(device.instanceId);
        if (device.instanceId == "USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2") {
            EXPECT_EQ(device.description, "USB2.0-Serial");
            EXPECT_EQ(device.problem, 0u);
        }
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"USB\\VID_046D&PID_C077\\5&1&0&1",
                                               "USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2"}));

    const ListedText listed = listedText();
    EXPECT_EQ(listed.diagnostics,
              "kestrovan: USB2.0-Serial (USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2): WCH CH340/CH341 "
              "USB-serial bridge without its driver, so no COM port; install WCH's CH341SER "
              "driver\n")
        << "the receiver is no bridge; the bridge with its driver needs nothing";
    EXPECT_EQ(listed.ports.find("VID_"), std::string::npos) << listed.ports;
}

} // namespace
} // namespace kv::platform
