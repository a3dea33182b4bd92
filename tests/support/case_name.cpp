/*
 * Builds a test case name from an index and text, where each run of letters and digits gets one
 * leading '_' and everything else is dropped, so no separator ever leads or trails.
 */
#include "tests/support/case_name.h"

#include <cctype>

namespace kv::test {

std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool inWord = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // Only the first character of a word adds '_'. For "--port COM5" the dashes and the
            // space add nothing, and the result is "3_port_COM5".
            if (!inWord)
                name += '_';
            name += c;
            inWord = true;
        } else {
            inWord = false;
        }
    }
    return name;
}

std::string caseName(std::size_t index, const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words)
        text += word + ' ';
    return caseName(index, text);
}

} // namespace kv::test
