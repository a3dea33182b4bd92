#include "results/record_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kv {
namespace {

// clang-format off
constexpr std::array<std::string_view, 23> columnNames = {
    "time",           "port",          "usb_serial",
    "usb_location",   "device",        "code",
    "bios",           "board",         "prep",
    "image_column",   "image_row",     "image_bytes",
    "image_sha256",   "verdict",       "success",
    "duration_ms",    "resends",       "station",
    "record_id",      "firmware_name", "firmware_release",
    "firmware_sha256", "firmware_made_at"};
// clang-format on

// How many of those columns each Kestrovan wrote: before the station and record_id
// columns, before the firmware columns, before firmware_made_at, and now. A line of
// another width is no record.
constexpr std::array<std::size_t, 4> writtenWidths = {17, 19, 22, columnNames.size()};

constexpr std::string_view formulaStarts = "=+-@\t\r";

std::string number(const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string();
}

std::string hexByte(const std::optional<int>& value) {
    if (!value)
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", *value & 0xFF);
    return text;
}

template <typename Number> std::optional<Number> parsed(std::string_view text, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A part of a time: decimal digits only, where from_chars would also take a minus sign.
std::optional<int> digits(std::string_view text) {
    if (text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return parsed<int>(text);
}

std::optional<int> hexOrNumber(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X"))
        return parsed<int>(text.substr(2), 16);
    return parsed<int>(text);
}

std::array<std::string, columnNames.size()> fieldsOf(const StationRecord& record) {
    return {isoTime(record.time),
            "COM" + std::to_string(record.comNumber),
            record.usbSerial,
            record.usbLocation,
            record.device,
            hexByte(record.code),
            number(record.bios),
            number(record.board),
            hexByte(record.prep),
            number(record.imageColumn),
            number(record.imageRow),
            number(record.imageBytes),
            record.imageSha256,
            record.verdict,
            record.success ? "true" : "false",
            std::to_string(record.durationMs),
            std::to_string(record.resends),
            record.stationName,
            record.recordId,
            record.firmwareName,
            record.firmwareRelease,
            record.firmwareSha256,
            record.firmwareMadeAt};
}

// The columns whose text is their field as it is.
constexpr std::pair<std::size_t, std::string StationRecord::*> textColumns[] = {
    {2, &StationRecord::usbSerial},        {3, &StationRecord::usbLocation},
    {4, &StationRecord::device},           {12, &StationRecord::imageSha256},
    {13, &StationRecord::verdict},         {17, &StationRecord::stationName},
    {18, &StationRecord::recordId},        {19, &StationRecord::firmwareName},
    {20, &StationRecord::firmwareRelease}, {21, &StationRecord::firmwareSha256},
    {22, &StationRecord::firmwareMadeAt}};

// Sets the field of column index from its text; false when the text cannot be it.
bool setField(StationRecord& record, std::size_t index, const std::string& text) {
    for (const auto& [column, field] : textColumns) {
        if (column == index) {
            record.*field = text;
            return true;
        }
    }
    switch (index) {
    case 0:
        if (const auto time = parseIsoTime(text)) {
            record.time = *time;
            return true;
        }
        return false;
    case 1: {
        const auto comNumber = text.starts_with("COM") ? parsed<int>(text.substr(3)) : std::nullopt;
        record.comNumber = comNumber.value_or(0);
        return comNumber.has_value();
    }
    case 14:
        record.success = text == "true";
        return text == "true" || text == "false";
    case 15: {
        // A duration below zero is no update's: it would make bench time run backwards.
        const auto durationMs = parsed<std::int64_t>(text);
        record.durationMs = durationMs.value_or(0);
        return durationMs && *durationMs >= 0;
    }
    case 16: {
        const auto resends = parsed<int>(text);
        record.resends = resends.value_or(0);
        return resends && *resends >= 0;
    }
    default:
        break;
    }
    std::optional<int>* const optionalFields[] = {
        &record.code,        &record.bios,     &record.board,     &record.prep,
        &record.imageColumn, &record.imageRow, &record.imageBytes};
    // An empty field is a value the record lacks (no device answered); any other text
    // must be a number, or a device would turn into "no device".
    *optionalFields[index - 5] = text.empty() ? std::nullopt : hexOrNumber(text);
    return text.empty() || optionalFields[index - 5]->has_value();
}

// The fields of one line written by csvField, the apostrophe that guards a formula
// taken off again.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at <= line.size()) {
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (at < line.size()) {
                if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    at += 2;
                } else if (line[at] == '"') {
                    ++at;
                    break;
                } else {
                    field += line[at++];
                }
            }
        }
        while (at < line.size() && line[at] != ',')
            field += line[at++];
        if (field.size() > 1 && field[0] == '\'' &&
            formulaStarts.find(field[1]) != std::string::npos)
            field.erase(0, 1);
        fields.push_back(std::move(field));
        ++at;
    }
    return fields;
}

} // namespace

void appendCsvField(std::string& out, std::string_view text) {
    out += '"';
    if (!text.empty() && formulaStarts.find(text.front()) != std::string_view::npos)
        out += '\'';
    // Most fields hold nothing to escape: copied in one piece.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t special = text.find_first_of("\"\n\r", at);
        out.append(text.substr(at, special - at));
        if (special == std::string_view::npos)
            break;
        out += text[special] == '"' ? "\"\"" : " ";
        at = special + 1;
    }
    out += '"';
}

std::string csvField(std::string_view text) {
    std::string field;
    appendCsvField(field, text);
    return field;
}

std::string recordCsvHeader() {
    std::string header;
    for (const auto name : columnNames) {
        if (!header.empty())
            header += ',';
        header += name;
    }
    return header + "\n";
}

void appendRecordCsvLine(std::string& out, const StationRecord& record) {
    bool first = true;
    for (const auto& field : fieldsOf(record)) {
        if (!first)
            out += ',';
        first = false;
        appendCsvField(out, field);
    }
    out += '\n';
}

std::string recordCsvLine(const StationRecord& record) {
    std::string line;
    appendRecordCsvLine(line, record);
    return line;
}

std::string isoTime(std::time_t time) {
    using namespace std::chrono;
    const sys_seconds point{seconds(time)};
    const auto day = floor<days>(point);
    const year_month_day date{day};
    const hh_mm_ss clock{point - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

std::optional<std::time_t> parseIsoTime(std::string_view text) {
    using namespace std::chrono;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto y = digits(text.substr(0, 4));
    const auto m = digits(text.substr(5, 2));
    const auto d = digits(text.substr(8, 2));
    if (!y || !m || !d)
        return std::nullopt;
    const year_month_day date{year(*y), month(unsigned(*m)), day(unsigned(*d))};
    if (!date.ok())
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    std::string_view rest = text.substr(10);
    if (!rest.empty()) {
        if (rest.back() == 'Z')
            rest.remove_suffix(1);
        if (rest.size() != 9 || (rest[0] != 'T' && rest[0] != ' ') || rest[3] != ':' ||
            rest[6] != ':')
            return std::nullopt;
        const auto h = digits(rest.substr(1, 2));
        const auto mi = digits(rest.substr(4, 2));
        const auto s = digits(rest.substr(7, 2));
        if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 60)
            return std::nullopt;
        hour = *h;
        minute = *mi;
        second = *s;
    }
    const auto point = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    return static_cast<std::time_t>(point.time_since_epoch().count());
}

bool RecordCsvReader::readHeader(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    columnOfField_.clear();
    bool hasTime = false;
    positionalHeader_ = true;
    for (const auto& name : splitFields(line)) {
        int column = -1;
        for (std::size_t i = 0; i < columnNames.size(); ++i) {
            if (columnNames[i] == name)
                column = static_cast<int>(i);
        }
        hasTime = hasTime || column == 0;
        positionalHeader_ = positionalHeader_ && column == static_cast<int>(columnOfField_.size());
        columnOfField_.push_back(column);
    }
    return hasTime;
}

std::optional<StationRecord> RecordCsvReader::readLine(std::string_view line) const {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    const auto fields = splitFields(line);
    // A header is written only into an empty file: a newer Kestrovan appends its lines to
    // a file an older one began, and an older one (a station rolled back the same day) to
    // a file a newer one began. Under a header of Kestrovan's own columns in their order,
    // a line as wide as any Kestrovan writes is read by position.
    const bool byHeader = fields.size() == columnOfField_.size();
    const bool byPosition =
        positionalHeader_ && !byHeader &&
        std::find(writtenWidths.begin(), writtenWidths.end(), fields.size()) != writtenWidths.end();
    if (!byHeader && !byPosition)
        return std::nullopt;
    StationRecord record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int column = byHeader ? columnOfField_[i] : static_cast<int>(i);
        if (column >= 0 && !setField(record, static_cast<std::size_t>(column), fields[i]))
            return std::nullopt;
    }
    return record;
}

} // namespace kv
