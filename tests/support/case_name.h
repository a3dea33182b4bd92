#pragma once
// Names for the cases of a table of parameters. Without one, GoogleTest prints a case's
// raw bytes, heap addresses included, and ctest names the case after them: two cases
// could then share a name, and one of them would never run.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::test {

// The case's index, then its words with every run of other characters made one '_':
// caseName(3, {"--port", "COM5"}) is "3_port_COM5".
std::string caseName(std::size_t index, const std::vector<std::string>& words);
std::string caseName(std::size_t index, std::string_view text);

// For INSTANTIATE_TEST_SUITE_P: names each case by its index and its arguments.
struct ArgumentsCaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        return caseName(info.index, info.param.arguments);
    }
};

} // namespace kv::test
