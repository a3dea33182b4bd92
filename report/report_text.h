#pragma once
// The report's numbers and names as its page shows them. Numbers are written the same
// way under every locale (std::to_chars, whole-number arithmetic), so the same figures
// always make the same page.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What stands for a figure that cannot be had (a yield without devices).
inline constexpr std::string_view noFigure = "—";

// value with decimals digits after the point: "41.2".
std::string fixedText(double value, int decimals);
// A share of 0 to 1 in percent with one decimal ("83.3 %"); "—" for nothing. A share
// short of 1 never shows as 100.0 %, nor one above 0 as 0.0 %.
std::string percentText(std::optional<double> share);
// part of whole as percentText; "—" when whole is 0.
std::string shareText(long long part, long long whole);
// A bench time: under an hour in minutes and seconds ("4:07 min"), else in hours and
// minutes, the seconds dropped ("9:41 h").
std::string benchTimeText(long long seconds);
// Milliseconds in seconds with one decimal: "4.1".
std::string secondsText(long long milliseconds);

// The days of a chart in words: "on 2026-12-16", "over 3 days from 2026-12-14 to
// 2026-12-16". days come in order.
std::string daysText(const std::vector<std::string>& days);

// A verdict as the report names it: without the blanks a device pads it with.
std::string verdictLabel(std::string_view verdict);
// A station by its name; records of files older than the station column have none.
std::string stationLabel(std::string_view station);
// A USB adapter by its serial number; ports that are no USB adapter have none.
std::string adapterLabel(std::string_view usbSerial);
// The first 12 hex digits of an image's SHA-256, enough to tell a line's images apart.
std::string shortDigest(std::string_view sha256);
// text in at most maxCharacters characters (UTF-8), ending in "…" where it was cut: a
// chart's label has a column of fixed width, the table below the chart the whole text.
std::string shortened(std::string_view text, std::size_t maxCharacters);

} // namespace kv
