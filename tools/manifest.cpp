/*
 * Reads the payload manifest into one ManifestSlot per declaring line. parseManifest drops text
 * after '#', splits each line on whitespace, and skips lines left empty. readSlot checks the row
 * and column ranges, then reads the optional words in any order. A slot whose row and column match
 * an earlier slot is rejected, naming the earlier line. The first problem returns a diagnostic
 * with its line number, and the slots pushed before it stay in `slots`.
 */
#include "tools/manifest.h"

#include <charconv>
#include <sstream>

namespace kv::pack {
namespace {

constexpr const char* usage =
    "expected 'slot <row> <column> <hex file|empty> [plain] [board=<n>] [prep=<n>]'";
constexpr std::int32_t lastRow = 254;
constexpr std::int32_t lastColumn = 9;

// A decimal or 0x-prefixed hexadecimal number, or nothing.
std::optional<long> numberOf(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short to take the hex branch; it then parses as a decimal 0 with text
    // left over, and so fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed, so "12ab" fails, and so does an empty text.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> readByteOption(std::string_view text, std::uint8_t& value) {
    const auto number = numberOf(text);
    // "0x100" parses as 256 and is refused here, as is a negative number.
    if (!number || *number < 0 || *number > 255)
        return "'" + std::string(text) + "' is not a byte value (0 to 255)";
    value = static_cast<std::uint8_t>(*number);
    return std::nullopt;
}

// Fills `slot` from the words of one line, or returns what is wrong with them.
std::optional<std::string> readSlot(const std::vector<std::string>& words, ManifestSlot& slot) {
    if (words.size() < 4 || words[0] != "slot")
        return std::string(usage);
    const auto row = numberOf(words[1]);
    if (!row || *row < 0 || *row > lastRow)
        return "row '" + words[1] + "' must be a board index from 0 to 254";
    const auto column = numberOf(words[2]);
    if (!column || *column < 0 || *column > lastColumn)
        return "column '" + words[2] + "' must be 0 to 9 (the columns devices select)";
    slot.row = static_cast<std::int32_t>(*row);
    slot.column = static_cast<std::int32_t>(*column);
    // The word "empty" leaves hexFile empty, which marks a placeholder.
    slot.hexFile = words[3] == "empty" ? std::string() : words[3];
    for (std::size_t i = 4; i < words.size(); ++i) {
        const std::string_view word = words[i];
        std::optional<std::string> problem;
        // Options may repeat, and the last board= or prep= value wins.
        if (word == "plain")
            slot.plainImage = 1;
        else if (word.starts_with("board="))
            problem = readByteOption(word.substr(6), slot.boardIndex);
        else if (word.starts_with("prep="))
            problem = readByteOption(word.substr(5), slot.prepCode);
        else
            problem = "unknown option '" + std::string(word) + "'; " + usage;
        if (problem)
            return problem;
    }
    return std::nullopt;
}

} // namespace

std::optional<Diagnostic> parseManifest(std::string_view text, const std::string& fileName,
                                        std::vector<ManifestSlot>& slots) {
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // With no '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        ManifestSlot slot;
        slot.line = lineNumber;
        if (auto problem = readSlot(words, slot))
            return Diagnostic{fileName, lineNumber, *problem};
        // The check compares parsed numbers, so "0x1 2" collides with "1 2", although the message
        // quotes the words as written.
        for (const ManifestSlot& earlier : slots)
            if (earlier.row == slot.row && earlier.column == slot.column)
                return Diagnostic{fileName, lineNumber,
                                  "slot " + words[1] + " " + words[2] +
                                      " is already declared on line " +
                                      std::to_string(earlier.line)};
        slots.push_back(slot);
    }
    return std::nullopt;
}

} // namespace kv::pack
