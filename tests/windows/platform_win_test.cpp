// The Windows backend of the platform layer on Windows itself (run under Wine by
// tests/windows/run): the registry, the named mutex, the port names, the UDP listener,
// and the two programs' headers and resources. Built into the folder of kestrovan.exe and
// kestrovan.com. A second kestrovan.exe meeting the mutex is a window test
// (wine_window_test.cpp).
#include "app/edition.h"
#include "app/saved_settings.h"
#include "platform/comm.h"
#include "platform/instance.h"
#include "platform/udp_listener.h"
#include "platform/win/mutex_outcome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <windows.h>
#include <winsock2.h>

namespace kv {
namespace {

// Edition numbers as readSetting and writeSetting take them; edition B's saved port is the value
// the tests read under editionBKey.
constexpr int editionA = 0;
constexpr int editionB = 1;
const wchar_t* const editionBKey = L"Software\\Holvinetra\\Upgrade";

// The "com" value under editionBKey in one registry view; none when it is missing.
std::optional<std::wstring> storedPort(REGSAM view) {
    HKEY key = nullptr;
    // view selects the 32-bit or 64-bit registry view, so the same key can be checked in each.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, editionBKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t text[32] = {};
    // One wchar_t is held back, so the text stays null-terminated even when the value fills the
    // rest.
    DWORD size = sizeof text - sizeof text[0];
    const LONG result =
        RegQueryValueExW(key, L"com", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

void forgetSavedPorts() {
    // Run before and after each registry test, so every test starts and leaves with no saved port
    // in the 32-bit view.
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
    // The second write replaces the first, so the read must give "12".
    writeSetting("com", "-1", editionB);
    writeSetting("com", "12", editionB);
    EXPECT_EQ(readSetting("com", editionB), "12");
    EXPECT_EQ(storedPort(KEY_WOW64_32KEY), L"12");
    EXPECT_EQ(storedPort(KEY_WOW64_64KEY), std::nullopt) << "only the 32-bit view holds it";
    EXPECT_EQ(readSetting("com", editionA), "") << "editions keep their own value";
}

// A REG_DWORD stored under the same name is not taken as text: readSetting answers empty.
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

// The folder of this test, which holds the programs.
std::wstring buildFolder() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    // Cuts at the last backslash, dropping the executable's own name.
    folder.resize(folder.find_last_of(L'\\'));
    return folder;
}

TEST(NamedMutex, SecondInstanceIsRefusedWhileTheFirstHoldsIt) {
    // Both guards live in one process, so the second one meets the mutex the first created.
    platform::InstanceGuard first("KESTROVAN.MUTEX");
    ASSERT_EQ(first.state(), platform::InstanceState::acquired);
    EXPECT_EQ(platform::InstanceGuard("KESTROVAN.MUTEX").state(),
              platform::InstanceState::alreadyRunning);
}

// A mutex this user may not open is what a normal user meets when the running instance
// was started as administrator. Wine grants every open whatever the mutex's access list
// says, so the outcomes of CreateMutexW are checked one by one.
struct MutexOutcome {
    bool created;
    DWORD error;
    platform::InstanceState state;
};

class NamedMutexOutcome : public ::testing::TestWithParam<MutexOutcome> {};

TEST_P(NamedMutexOutcome, SaysWhetherAnotherInstanceRuns) {
    EXPECT_EQ(platform::instanceStateAfterCreateMutex(GetParam().created, GetParam().error),
              GetParam().state);
}

// Each row is whether CreateMutexW gave a handle, the error it left, and the expected state. A
// handle with ERROR_ALREADY_EXISTS, or access denied without one, means another instance runs; any
// other failure leaves the program unguarded.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, NamedMutexOutcome,
    ::testing::Values(
        MutexOutcome{true, ERROR_SUCCESS, platform::InstanceState::acquired},
        MutexOutcome{true, ERROR_ALREADY_EXISTS, platform::InstanceState::alreadyRunning},
        MutexOutcome{false, ERROR_ACCESS_DENIED, platform::InstanceState::alreadyRunning},
        MutexOutcome{false, ERROR_INVALID_HANDLE, platform::InstanceState::unguarded}));

// Another program's socket bound to port (0: any free one), asking for address sharing.
struct OtherProgramSocket {
    // port stays 0 when bind or getsockname fails, and that is what the tests check.
    explicit OtherProgramSocket(std::uint16_t wanted) {
        WSADATA version{};
        WSAStartup(MAKEWORD(2, 2), &version);
        handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const BOOL on = TRUE;
        // SO_REUSEADDR asks to share the address, so the test shows the listener refuses sharing
        // in both directions.
        setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(wanted);
        int length = sizeof address;
        if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~OtherProgramSocket() {
        closesocket(handle);
        // WSAStartup and WSACleanup are paired per object, and Winsock counts them.
        WSACleanup();
    }
    SOCKET handle = INVALID_SOCKET;
    std::uint16_t port = 0;
};

// First, a port already held by another socket must be refused with a Winsock message. Then a port
// the listener holds must refuse another socket even when that socket asks to share it.
TEST(UdpListener, HoldsItsPortAgainstOthersAndIsRefusedOneTheyHold) {
    const OtherProgramSocket other(0);
    ASSERT_NE(other.port, 0);
    platform::UdpListener refused;
    EXPECT_FALSE(refused.open(other.port));
    EXPECT_NE(refused.error().find("Winsock error"), std::string::npos) << refused.error();

    std::uint16_t port = 0;
    {
        const OtherProgramSocket probe(0);
        port = probe.port;
    }
    platform::UdpListener listener;
    ASSERT_TRUE(listener.open(port)) << listener.error();
    EXPECT_EQ(OtherProgramSocket(port).port, 0) << "another program bound the held port";
}

// The file's bytes.
std::string contentsOf(const std::wstring& path) {
    std::ifstream in{std::filesystem::path(path), std::ios::binary};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// e_lfanew gives the offset of the NT headers, and the subsystem field sits at the same offset in
// 32-bit and 64-bit optional headers.
WORD subsystemOf(const std::string& image) {
    IMAGE_DOS_HEADER dos{};
    std::memcpy(&dos, image.data(), sizeof dos);
    IMAGE_NT_HEADERS64 headers{};
    std::memcpy(&headers, image.data() + dos.e_lfanew, sizeof headers);
    return headers.OptionalHeader.Subsystem;
}

struct ProgramFile {
    const wchar_t* name;
    WORD subsystem;
};

class WindowsProgram : public ::testing::TestWithParam<ProgramFile> {};

TEST_P(WindowsProgram, HasItsSubsystemVersionIconAndManifest) {
    const std::wstring path = buildFolder() + L"\\" + GetParam().name;
    const std::string image = contentsOf(path);
    // Rules out a missing or tiny file before the header copies in subsystemOf read its bytes.
    ASSERT_GT(image.size(), 4096u);
    EXPECT_EQ(subsystemOf(image), GetParam().subsystem);

    DWORD ignored = 0;
    // A size of 0 means no version resource, which leaves the vector empty and fails the next
    // assertion.
    std::vector<char> version(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(
        GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    wchar_t* productVersion = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&productVersion), &length));
    EXPECT_EQ(std::wstring(productVersion), L"" KESTROVAN_VERSION_WIDE);

    const HMODULE resources = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(resources, nullptr);
    // Resource type 14 is the icon group and 24 the manifest, each looked up under id 1.
    EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);
    const HRSRC manifest = FindResourceW(resources, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    // The manifest's bytes are copied into a string so the needed markers can be searched for.
    const std::string text(
        static_cast<const char*>(LockResource(LoadResource(resources, manifest))),
        SizeofResource(resources, manifest));
    for (const char* needed :
         {"Microsoft.Windows.Common-Controls", "PerMonitorV2", "true/pm", "asInvoker"})
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    FreeLibrary(resources);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowsProgram,
    ::testing::Values(ProgramFile{L"kestrovan.exe", IMAGE_SUBSYSTEM_WINDOWS_GUI},
                      ProgramFile{L"kestrovan.com", IMAGE_SUBSYSTEM_WINDOWS_CUI}));

TEST(CommPorts, MissingPortIsReportedAsMissing) {
    // A port number with no device behind it must fail with ENOENT, and port 0 must be refused as
    // well.
    EXPECT_EQ(platform::commOpen(250), platform::invalidCommHandle);
    EXPECT_EQ(platform::commLastError(), ENOENT);
    EXPECT_EQ(platform::commOpen(0), platform::invalidCommHandle);
}

} // namespace
} // namespace kv
