/*
 * Writes the report's numbers and names as text. Fixed decimals go through std::to_chars, so no
 * locale changes them. Percentages keep away from both ends unless a share is exactly 0 or 1.
 * Labels stand in a fixed phrase for empty names. shortened cuts UTF-8 text on character
 * boundaries, using characterOffset to find them.
 */
#include "report/report_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {
namespace {

// Where character number n of text starts (UTF-8); its size when it has fewer.
std::size_t characterOffset(std::string_view text, std::size_t n) {
    // Only bytes that start a character are counted. In "aéb" (é being two bytes), character 2,
    // the b, starts at byte 3.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == n)
            return i;
    }
    return text.size();
}

} // namespace

std::string fixedText(double value, int decimals) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

std::string percentText(std::optional<double> share) {
    if (!share)
        return std::string(noFigure);
    // 2499 of 2500 is no 100.0 %, and 1 of 2500 no 0.0 %: a reader takes either end for
    // "all" or "none".
    const double tenths = std::round(*share * 1000.0);
    const double shown = *share < 1.0 && *share > 0.0 ? std::clamp(tenths, 1.0, 999.0) : tenths;
    return fixedText(shown / 10.0, 1) + " %";
}

std::string shareText(long long part, long long whole) {
    // No whole, no share: noFigure instead of a division by zero.
    if (whole == 0)
        return std::string(noFigure);
    return percentText(static_cast<double>(part) / static_cast<double>(whole));
}

std::string benchTimeText(long long seconds) {
    // 247 s is under an hour: 4 min and 7 s, "4:07 min". 34860 s is 581 minutes: "9:41 h", the
    // seconds dropped.
    const auto twoDigits = [](long long n) { return (n < 10 ? ":0" : ":") + std::to_string(n); };
    if (seconds < 3600)
        return std::to_string(seconds / 60) + twoDigits(seconds % 60) + " min";
    const long long minutes = seconds / 60;
    return std::to_string(minutes / 60) + twoDigits(minutes % 60) + " h";
}

std::string secondsText(long long milliseconds) {
    // 4149 ms is 4.149 s, written "4.1".
    return fixedText(static_cast<double>(milliseconds) / 1000.0, 1);
}

std::string daysText(const std::vector<std::string>& days) {
    // With more than one day, the first and the last are named, so days must come in order.
    if (days.size() == 1)
        return "on " + days.front();
    return "over " + std::to_string(days.size()) + " days from " + days.front() + " to " +
           days.back();
}

std::string verdictLabel(std::string_view verdict) {
    // Only spaces and tabs are trimmed, at both ends. A verdict of blanks alone gets the
    // placeholder.
    const auto first = verdict.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "(no verdict text)";
    return std::string(verdict.substr(first, verdict.find_last_not_of(" \t") + 1 - first));
}

std::string stationLabel(std::string_view station) {
    return station.empty() ? "(no station name)" : std::string(station);
}

std::string adapterLabel(std::string_view usbSerial) {
    return usbSerial.empty() ? "no USB adapter" : std::string(usbSerial);
}

// A digest shorter than 12 characters is kept whole.
std::string shortDigest(std::string_view sha256) {
    return std::string(sha256.substr(0, 12));
}

std::string shortened(std::string_view text, std::size_t maxCharacters) {
    // The cut keeps maxCharacters - 1 characters and adds the ellipsis, so the result has exactly
    // maxCharacters. "abcdef" with 4 gives "abc…". A maxCharacters of 0 leaves the text whole.
    if (maxCharacters == 0 || characterOffset(text, maxCharacters) == text.size())
        return std::string(text);
    return std::string(text.substr(0, characterOffset(text, maxCharacters - 1))) + "…";
}

} // namespace kv
