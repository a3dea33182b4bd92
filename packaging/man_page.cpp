#include "packaging/man_page.h"

namespace kv::packaging {
namespace {

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

} // namespace

std::string roffText(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string roffOptionList(const std::vector<OptionDoc>& options) {
    std::string out;
    for (const auto& row : options) {
        out += ".TP\n\\fB" + roffText(row.option) + "\\fR";
        if (!row.argument.empty())
            out += " \\fI" + roffText(row.argument) + "\\fR";
        out += "\n" + roffText(row.help) + "\n";
    }
    return out;
}

std::string fillManTemplate(std::string manTemplate, const std::string& version,
                            const std::string& date, const std::vector<OptionDoc>& options) {
    replaceAll(manTemplate, "@VERSION@", version);
    replaceAll(manTemplate, "@DATE@", date);
    std::string list = roffOptionList(options);
    if (!list.empty() && list.back() == '\n' &&
        manTemplate.find("@OPTIONS@\n") != std::string::npos)
        list.pop_back();
    replaceAll(manTemplate, "@OPTIONS@", list);
    return manTemplate;
}

} // namespace kv::packaging
