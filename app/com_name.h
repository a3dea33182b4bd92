#pragma once
// The COM names the command lines take: "COM5", "com33".

#include <optional>
#include <string>

namespace kv {

// The highest COM number a command line may name.
inline constexpr int highestComNumber = 257;

// "COM<n>" with n from 1 to highestComNumber, in any letter case; nothing otherwise.
std::optional<int> parseComName(const std::string& text);

} // namespace kv
