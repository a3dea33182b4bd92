#pragma once
// Manual pages in roff: the prose comes from a template, the option list from a table.
#include "packaging/option_docs.h"

#include <string>
#include <string_view>
#include <vector>

namespace kv::packaging {

// Text made safe for roff: backslashes and hyphens escaped, a line that would start with
// a control character ('.' or '\'') made plain.
std::string roffText(std::string_view text);

// One tagged paragraph per option: the option in bold, its argument in italics, its help.
std::string roffOptionList(const std::vector<OptionDoc>& options);

// The template with @VERSION@, @DATE@ and @OPTIONS@ replaced; the template's own text is
// roff already and is kept as written.
std::string fillManTemplate(std::string manTemplate, const std::string& version,
                            const std::string& date, const std::vector<OptionDoc>& options);

} // namespace kv::packaging
