// kestrovan-pack: packs a payload folder into the catalogue's C++ source at build time.
//
//   kestrovan-pack --key <byte> --manifest <manifest> --output <file.cpp> [--depfile <file>]
//
// Exit status 0 on success; on any error the message names the file and line, nothing
// is written and the status is 1, which stops the build.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/catalogue_source.h"
#include "tools/payload_pack.h"

namespace {

struct Options {
    std::uint8_t key = 0;
    std::string manifest;
    std::string output;
    std::string depfile;
};

std::optional<std::uint8_t> byteOf(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size() || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

bool readOptions(int argc, char** argv, Options& options) {
    bool haveKey = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--key") {
            const auto key = byteOf(value);
            if (!key)
                return false;
            options.key = *key;
            haveKey = true;
        } else if (name == "--manifest") {
            options.manifest = value;
        } else if (name == "--output") {
            options.output = value;
        } else if (name == "--depfile") {
            options.depfile = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && haveKey && !options.manifest.empty() && !options.output.empty();
}

// Writes through a temporary file, so a failed write never leaves a half file behind
// that the build would take as up to date.
bool writeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// Make-style dependency line, blanks escaped as make and Ninja expect.
std::string dependencyLine(const std::string& target, const std::vector<std::string>& inputs) {
    auto escaped = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ')
                out += '\\';
            out += c;
        }
        return out;
    };
    std::string line = escaped(target) + ":";
    for (const std::string& input : inputs)
        line += " " + escaped(input);
    return line + "\n";
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kestrovan-pack --key <byte> --manifest <manifest> "
                             "--output <file.cpp> [--depfile <file>]\n");
        return 1;
    }
    kv::pack::PackedPayload payload;
    const auto problem = kv::pack::packPayload(options.manifest, options.key, payload);
    for (const auto& warning : payload.warnings)
        std::fprintf(stderr, "%s\n", kv::pack::formatDiagnostic(warning, "warning").c_str());
    if (problem) {
        std::fprintf(stderr, "%s\n", kv::pack::formatDiagnostic(*problem, "error").c_str());
        return 1;
    }
    const std::string name = std::filesystem::path(options.manifest).filename().string();
    if (!writeFile(options.output, kv::pack::catalogueSource(payload, options.key, name))) {
        std::fprintf(stderr, "%s: error: cannot write the output\n", options.output.c_str());
        return 1;
    }
    if (!options.depfile.empty() &&
        !writeFile(options.depfile, dependencyLine(options.output, payload.inputFiles))) {
        std::fprintf(stderr, "%s: error: cannot write the dependency file\n",
                     options.depfile.c_str());
        return 1;
    }
    return 0;
}
