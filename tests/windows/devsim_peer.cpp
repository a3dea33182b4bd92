/*
 * Reads the simulator's Intel HEX dump back into a flat program-memory image, and starts a
 * simulator peer whose pseudo-terminal it links into the Wine prefix as dosdevices/com<n>, so
 * programs under Wine reach the simulated device on that COM port.
 */
#include "tests/windows/devsim_peer.h"

#include <fstream>

namespace kv::test {

std::vector<std::uint8_t> programMemoryOf(const std::string& hexFile) {
    constexpr std::uint32_t eepromBase = 0xF00000;
    std::vector<std::uint8_t> memory;
    std::uint32_t upper = 0;
    std::ifstream in(hexFile);
    for (std::string line; std::getline(in, line);) {
        // Skips lines that are not records or are shorter than the 11 characters of ':' plus
        // count, address, type and checksum.
        if (line.size() < 11 || line[0] != ':')
            continue;
        const auto byteAt = [&line](std::size_t i) {
            return static_cast<std::uint8_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16));
        };
        const std::size_t count = byteAt(0);
        // A type 04 record with F0 00 sets upper to 0xF00000, so data at offset 0x0010 then lands
        // at 0xF00010 and is dropped as EEPROM.
        const std::uint32_t address = upper | (std::uint32_t{byteAt(1)} << 8) | byteAt(2);
        switch (byteAt(3)) {
        case 0x00:
            if (address >= eepromBase)
                break;
            // Gaps between records read as 0xFF.
            if (memory.size() < address + count)
                memory.resize(address + count, 0xFF);
            for (std::size_t i = 0; i < count; ++i)
                memory[address + i] = byteAt(4 + i);
            break;
        case 0x04:
            upper = (std::uint32_t{byteAt(4)} << 24) | (std::uint32_t{byteAt(5)} << 16);
            break;
        default:
            break;
        }
    }
    return memory;
}

std::unique_ptr<DevsimPeer> startDeviceAsCom(const std::string& portsDir, int comNumber,
                                             const std::vector<std::string>& options) {
    namespace fs = std::filesystem;
    auto peer = std::make_unique<DevsimPeer>(portsDir, comNumber, options);
    const std::string device = peer->devicePath();
    EXPECT_FALSE(device.empty()) << "the simulator did not link its port";
    const fs::path mapping = fs::path(environmentValue("WINEPREFIX")) / "dosdevices" /
                             ("com" + std::to_string(comNumber));
    std::error_code error;
    // Any old mapping is removed first, since create_symlink fails on an existing name; the
    // removal's error is then overwritten by the link's.
    fs::remove(mapping, error);
    fs::create_symlink(device, mapping, error);
    EXPECT_FALSE(error) << error.message();
    return peer;
}

} // namespace kv::test
