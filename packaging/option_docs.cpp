#include "packaging/option_docs.h"

#include "app/program_options.h"
#include "sim/devsim_options.h"

namespace kv::packaging {

std::vector<OptionDoc> kestrovanOptionDocs() {
    std::vector<OptionDoc> docs;
    for (const auto& row : programOptionHelp())
        docs.push_back({std::string(row.option), std::string(row.argument), std::string(row.help)});
    return docs;
}

std::vector<OptionDoc> devsimOptionDocs() {
    std::vector<OptionDoc> docs;
    for (const auto& row : sim::devsimOptionHelp())
        docs.push_back({row.option, row.argument, row.help});
    return docs;
}

} // namespace kv::packaging
