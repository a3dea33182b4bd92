/*
 * Accepts "COM" in any letter case followed by a decimal number from 1 to highestComNumber, with
 * no leading zero.
 */
#include "app/com_name.h"

#include <cctype>

namespace kv {

std::optional<int> parseComName(const std::string& text) {
    // Four to six characters is "COM" plus one to three digits, which also keeps stoi from
    // overflowing.
    if (text.size() < 4 || text.size() > 6)
        return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i])
            return std::nullopt;
    }
    const std::string digits = text.substr(3);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0')
        return std::nullopt;
    const int number = std::stoi(digits);
    if (number < 1 || number > highestComNumber)
        return std::nullopt;
    return number;
}

} // namespace kv
