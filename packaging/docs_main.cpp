// kestrovan-docs: writes, at build time, the files made from the option tables.
//   kestrovan-docs man PROGRAM TEMPLATE VERSION DATE OUTPUT
//   kestrovan-docs completion PROGRAM OUTPUT
// PROGRAM is kestrovan or kestrovan-devsim.
#include "packaging/completion_script.h"
#include "packaging/man_page.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// 1 reports a file that cannot be read or written; 2 reports wrong arguments.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

bool writeFile(const std::string& path, const std::string& text) {
    // Binary mode writes the text's line ends unchanged, and trunc replaces any earlier output.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The state is tested after close(), so a failed open, write or flush all report the failure
    // here.
    if (!out) {
        std::cerr << "kestrovan-docs: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kv::packaging;
    // Missing arguments become empty strings, so the checks below print usage instead of reading
    // past argv.
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string program = argc > 2 ? argv[2] : "";
    const bool devsim = program == "kestrovan-devsim";
    if (program != "kestrovan" && !devsim) {
        std::cerr << "usage: kestrovan-docs man|completion kestrovan|kestrovan-devsim ...\n";
        return exitUsage;
    }
    const auto options = devsim ? devsimOptionDocs() : kestrovanOptionDocs();
    // Seven is the program's own name plus the six words of the man form.
    if (what == "man" && argc == 7) {
        std::ifstream in(argv[3], std::ios::binary);
        std::stringstream manTemplate;
        manTemplate << in.rdbuf();
        // An unopenable template leaves the input stream failed, and nothing is written.
        if (!in) {
            std::cerr << "kestrovan-docs: cannot read " << argv[3] << "\n";
            return exitFailure;
        }
        return writeFile(argv[6], fillManTemplate(manTemplate.str(), argv[4], argv[5], options))
                   ? 0
                   : exitFailure;
    }
    if (what == "completion" && argc == 4) {
        // The kestrovan script also needs the simulator's table, for its prefixed options.
        const std::string text =
            devsim ? devsimCompletion(options) : kestrovanCompletion(options, devsimOptionDocs());
        return writeFile(argv[3], text) ? 0 : exitFailure;
    }
    // Reached for an unknown subcommand or a wrong argument count.
    std::cerr << "usage: kestrovan-docs man PROGRAM TEMPLATE VERSION DATE OUTPUT\n"
                 "       kestrovan-docs completion PROGRAM OUTPUT\n";
    return exitUsage;
}
