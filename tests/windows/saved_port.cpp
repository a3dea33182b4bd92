/*
 * Stores and reads a port index by running Wine's reg tool in the 32-bit registry view; the add
 * passes /f, so an existing value is overwritten without a prompt.
 */
#include "tests/windows/saved_port.h"

#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

namespace kv::test {

using namespace std::chrono_literals;

void savePortIndex(const std::string& key, const std::string& index) {
    auto store = WineDesktop::start(
        "reg", {"add", key, "/v", "com", "/t", "REG_SZ", "/d", index, "/reg:32", "/f"});
    ASSERT_EQ(store->wait(60s), 0) << store->standardError();
}

std::string savedPortIndex(const std::string& key) {
    auto query = WineDesktop::start("reg", {"query", key, "/v", "com", "/reg:32"});
    query->wait(60s);
    std::string out = query->standardOutput();
    std::erase(out, '\r');
    const auto at = out.find("REG_SZ");
    if (at == std::string::npos)
        return {};
    // Starts after the six letters of REG_SZ and their padding; with carriage returns erased, the
    // value ends at the next newline.
    const auto start = out.find_first_not_of(" \t", at + 6);
    return out.substr(start, out.find('\n', start) - start);
}

} // namespace kv::test
