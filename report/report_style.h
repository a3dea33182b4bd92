#pragma once
// The look of the report page: one colour for each outcome, the same in every figure,
// chart and legend, and a layout that reads in any browser and prints on A4.
#include <string>
#include <string_view>

namespace kv {

struct Outcome {
    // The class that gives an element the outcome's colour (its text, or its fill in a
    // chart).
    std::string_view cssClass;
    std::string_view colour;
    std::string_view name;
};

inline constexpr Outcome programmedOutcome{"programmed", "#2e7d32", "Programmed"};
inline constexpr Outcome failedOutcome{"failed", "#c62828", "Failed"};
inline constexpr Outcome noDeviceOutcome{"no-device", "#9e9e9e", "No device answered"};

// The page's style sheet, for its <style> element.
std::string reportStyle();

} // namespace kv
