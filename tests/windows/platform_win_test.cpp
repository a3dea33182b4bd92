// The Windows backend of the platform layer on Windows itself (run under Wine by
// tests/windows/run): the registry, the named mutex and the port names. A second
// kestrovan.exe meeting the mutex is a window test (wine_window_test.cpp).
#include "app/saved_settings.h"
#include "platform/comm.h"
#include "platform/instance.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <windows.h>

namespace kv {
namespace {

constexpr int editionA = 0;
constexpr int editionB = 1;
const wchar_t* const editionBKey = L"Software\\Holvinetra\\Upgrade";

// The "com" value under editionBKey in one registry view; none when it is missing.
std::optional<std::wstring> storedPort(REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, editionBKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t text[32] = {};
    DWORD size = sizeof text - sizeof text[0];
    const LONG result =
        RegQueryValueExW(key, L"com", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

void forgetSavedPorts() {
    for (const wchar_t* key : {L"Software\\Holvinetra\\Upgrade", L"Software\\TRV\\Kestrovan"})
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY, 0);
}

class Registry : public ::testing::Test {
  protected:
    void SetUp() override { forgetSavedPorts(); }
    void TearDown() override { forgetSavedPorts(); }
};

TEST_F(Registry, SavedPortRoundTripsInThe32BitView) {
    EXPECT_EQ(readSetting("com", editionB), "");
    writeSetting("com", "-1", editionB);
    writeSetting("com", "12", editionB);
    EXPECT_EQ(readSetting("com", editionB), "12");
    EXPECT_EQ(storedPort(KEY_WOW64_32KEY), L"12");
    EXPECT_EQ(storedPort(KEY_WOW64_64KEY), std::nullopt) << "only the 32-bit view holds it";
    EXPECT_EQ(readSetting("com", editionA), "") << "editions keep their own value";
}

TEST_F(Registry, ValueOfAnotherTypeReadsEmpty) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, editionBKey, 0, nullptr, 0,
                              KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 4;
    RegSetValueExW(key, L"com", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(key);
    EXPECT_EQ(readSetting("com", editionB), "");
}

TEST(NamedMutex, SecondInstanceIsRefusedWhileTheFirstHoldsIt) {
    platform::InstanceGuard first("KESTROVAN.MUTEX");
    ASSERT_EQ(first.state(), platform::InstanceState::acquired);
    EXPECT_EQ(platform::InstanceGuard("KESTROVAN.MUTEX").state(),
              platform::InstanceState::alreadyRunning);
}

TEST(CommPorts, MissingPortIsReportedAsMissing) {
    EXPECT_EQ(platform::commOpen(250), platform::invalidCommHandle);
    EXPECT_EQ(platform::commLastError(), ENOENT);
    EXPECT_EQ(platform::commOpen(0), platform::invalidCommHandle);
}

} // namespace
} // namespace kv
