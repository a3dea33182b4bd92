// The vendor and product ids in the instance ids Windows gives USB devices, their
// interfaces and the ports of FTDI's driver; anything else has none.
#include "platform/usb_device_ids.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <ios>

namespace kv::platform {

// Declared in the namespace of UsbIds so that googletest finds it and prints a failing value as
// VID_ and PID_ in hex rather than as raw bytes.
void PrintTo(const UsbIds& ids, std::ostream* out) {
    *out << std::hex << "VID_" << ids.vendor << "&PID_" << ids.product;
}

namespace {

// One instance id with the ids expected from it; nullopt means the id must yield none.
struct IdCase {
    const char* instanceId;
    std::optional<UsbIds> ids;
};

class UsbDeviceIdsTest : public ::testing::TestWithParam<IdCase> {};

// The optionals are compared whole, so ids found where none were expected fail as surely as wrong
// ids do.
TEST_P(UsbDeviceIdsTest, ReadsTheIdsOfTheHardwarePartOnly) {
    EXPECT_EQ(usbIdsOf(GetParam().instanceId), GetParam().ids);
}

// Ids are read only from the second backslash-separated part, joined by & or by + as under
// FTDIBUS, in either letter case, and with anything after PID such as MI_00 ignored; each id must
// be exactly four hex digits. A G, a fifth digit, a - between them, PID before VID, or ids in the
// third part give none. Each case's test name is built from its index and its instance id.
INSTANTIATE_TEST_SUITE_P(
    InstanceIds, UsbDeviceIdsTest,
    ::testing::Values(IdCase{"USB\\VID_0403&PID_6001\\A10K1234", UsbIds{0x0403, 0x6001}},
                      IdCase{"usb\\vid_10c4&pid_ea60\\0001", UsbIds{0x10C4, 0xEA60}},
                      IdCase{"USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2", UsbIds{0x1A86, 0x7523}},
                      IdCase{"USB\\VID_04D8&PID_00DD&MI_00\\7&1D2E3F&0&0000",
                             UsbIds{0x04D8, 0x00DD}},
                      IdCase{"FTDIBUS\\VID_0403+PID_6015+DK0AB12CA\\0000", UsbIds{0x0403, 0x6015}},
                      IdCase{"USB\\VID_067B&PID_2303", UsbIds{0x067B, 0x2303}},
                      // Not ids, or ids cut short, run on or out of place.
                      IdCase{"USB\\ROOT_HUB30\\4&1A2B3C4D&0&0", std::nullopt},
                      IdCase{"ACPI\\PNP0501\\1", std::nullopt}, IdCase{"", std::nullopt},
                      IdCase{"USB", std::nullopt}, IdCase{"USB\\", std::nullopt},
                      IdCase{"USB\\VID_0403", std::nullopt}, IdCase{"USB\\VID_0403&", std::nullopt},
                      IdCase{"USB\\VID_0403&PID_60", std::nullopt},
                      IdCase{"USB\\VID_04G3&PID_6001\\A", std::nullopt},
                      IdCase{"USB\\VID_04031&PID_6001\\A", std::nullopt},
                      IdCase{"USB\\VID_0403&PID_60011\\A", std::nullopt},
                      IdCase{"USB\\VID_0403-PID_6001\\A", std::nullopt},
                      IdCase{"USB\\PID_6001&VID_0403\\A", std::nullopt},
                      IdCase{"USB\\ROOT\\VID_0403&PID_6001", std::nullopt}),
    [](const auto& info) { return test::caseName(info.index, info.param.instanceId); });

} // namespace
} // namespace kv::platform
