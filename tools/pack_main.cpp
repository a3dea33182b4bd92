// kestrovan-pack: packs a payload folder into the catalogue's C++ source at build time,
// or into a signed firmware package that a Kestrovan opens at run time; and gives a
// build the package signers it trusts.
//
//   kestrovan-pack --key <byte> --manifest <manifest> --output <file.cpp> [--depfile <file>]
//   kestrovan-pack --key <byte> --manifest <manifest> --package <out.kvfw>
//                  --sign <private.pem> [--sign-passphrase-file <file>] --name <name>
//                  --release <text>
//   kestrovan-pack --trusted-keys <a.pem;b.pem;...> --output <file.cpp>
//
// Exit status 0 on success; on any error the message names the file and line, nothing
// is written and the status is 1, which stops the build.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/catalogue_source.h"
#include "tools/package_writer.h"
#include "tools/payload_pack.h"

namespace {

struct Options {
    std::optional<std::uint8_t> key;
    std::string manifest;
    std::string output;
    std::string depfile;
    std::string package;
    std::string signingKey;
    std::string passphraseFile;
    std::string name;
    std::string release;
    std::optional<std::string> trustedKeys;
};

enum class Task { catalogue, package, trustedKeys };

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

// The options that take a text as it stands, by the field each fills.
constexpr std::pair<std::string_view, std::string Options::*> textOptions[] = {
    {"--manifest", &Options::manifest}, {"--output", &Options::output},
    {"--depfile", &Options::depfile},   {"--package", &Options::package},
    {"--sign", &Options::signingKey},   {"--name", &Options::name},
    {"--release", &Options::release},   {"--sign-passphrase-file", &Options::passphraseFile},
};

// Which task the options ask for, or nothing for options that do not make one.
std::optional<Task> readOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        const auto text =
            std::ranges::find(textOptions, name, [](const auto& option) { return option.first; });
        if (text != std::end(textOptions)) {
            options.*(text->second) = value;
        } else if (name == "--key") {
            options.key = byteOf(value);
            if (!options.key)
                return std::nullopt;
        } else if (name == "--trusted-keys") {
            options.trustedKeys = value;
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0)
        return std::nullopt;
    if (options.trustedKeys)
        return options.output.empty() ? std::nullopt : std::optional(Task::trustedKeys);
    if (!options.key || options.manifest.empty())
        return std::nullopt;
    if (!options.package.empty())
        return options.signingKey.empty() || !options.output.empty() ? std::nullopt
                                                                     : std::optional(Task::package);
    return options.output.empty() ? std::nullopt : std::optional(Task::catalogue);
}

// Writes through a temporary file, so a failed write never leaves a half file behind
// that the build would take as up to date; says so when it fails, naming what the file is.
bool writeFile(const std::string& path, std::string_view text, const char* what) {
    const std::string temporary = path + ".tmp";
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        written = (file << text) && file.flush();
    }
    std::error_code error;
    if (written)
        std::filesystem::rename(temporary, path, error);
    if (written && !error)
        return true;
    std::fprintf(stderr, "%s: error: cannot write the %s\n", path.c_str(), what);
    return false;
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

// The packing date: SOURCE_DATE_EPOCH where the build is made reproducible, else now.
std::int64_t packingTime() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        std::int64_t seconds = 0;
        const std::string_view text(epoch);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error == std::errc{} && end == text.data() + text.size())
            return seconds;
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Every key of a ';'-separated list of PEM files (none for an empty list).
int writeTrustedKeys(const Options& options) {
    std::vector<kv::pack::PublicPoint> points;
    std::string_view list = *options.trustedKeys;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(';'), list.size());
        const std::string path(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
        if (path.empty())
            continue;
        std::string why;
        const auto point = kv::pack::readPublicPoint(path, why);
        if (!point) {
            std::fprintf(
                stderr, "%s\n",
                kv::pack::formatDiagnostic({path, 0, "the trusted package signer " + why}, "error")
                    .c_str());
            return 1;
        }
        points.push_back(*point);
    }
    return writeFile(options.output, kv::pack::trustedKeysSource(points), "output") ? 0 : 1;
}

// A private key that group or others may read is no longer the signer's alone, as ssh
// holds of its own keys.
bool keptPrivate(const std::string& path) {
    using std::filesystem::perms;
    std::error_code error;
    const perms mode = std::filesystem::status(path, error).permissions();
    return error || (mode & (perms::group_all | perms::others_all)) == perms::none;
}

// The first line of the passphrase file, its line end left out; nothing, said, when the
// file is not its owner's alone or cannot be read.
std::optional<std::string> readPassphrase(const std::string& path) {
    if (!keptPrivate(path)) {
        std::fprintf(stderr, "%s\n",
                     kv::pack::formatDiagnostic({path, 0,
                                                 "the passphrase file may be read by group or "
                                                 "others: make it its owner's alone (chmod 600)"},
                                                "error")
                         .c_str());
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string passphrase;
    if (!file || (!std::getline(file, passphrase) && !file.eof())) {
        std::fprintf(
            stderr, "%s\n",
            kv::pack::formatDiagnostic({path, 0, "the passphrase file cannot be read"}, "error")
                .c_str());
        return std::nullopt;
    }
    if (!passphrase.empty() && passphrase.back() == '\r')
        passphrase.pop_back();
    return passphrase;
}

int writePackageFile(const Options& options, const kv::pack::PackedPayload& payload) {
    std::string why;
    if (!keptPrivate(options.signingKey)) {
        std::fprintf(stderr, "%s\n",
                     kv::pack::formatDiagnostic(
                         {options.signingKey, 0,
                          "the signing key may be read by group or others: make it its owner's "
                          "alone (chmod 600)"},
                         "error")
                         .c_str());
        return 1;
    }
    std::optional<std::string> passphrase;
    if (!options.passphraseFile.empty()) {
        passphrase = readPassphrase(options.passphraseFile);
        if (!passphrase)
            return 1;
    }
    const auto signer = kv::pack::SigningKey::read(options.signingKey, why, passphrase);
    if (!signer) {
        std::fprintf(
            stderr, "%s\n",
            kv::pack::formatDiagnostic({options.signingKey, 0, "the signing key " + why}, "error")
                .c_str());
        return 1;
    }
    const auto bytes = kv::pack::writePackage(
        payload, *options.key, {options.name, options.release, packingTime()}, *signer, why);
    if (!bytes) {
        std::fprintf(stderr, "%s\n",
                     kv::pack::formatDiagnostic({options.package, 0, why}, "error").c_str());
        return 1;
    }
    return writeFile(options.package, {reinterpret_cast<const char*>(bytes->data()), bytes->size()},
                     "package")
               ? 0
               : 1;
}

int writeCatalogue(const Options& options, const kv::pack::PackedPayload& payload) {
    const std::string name = std::filesystem::path(options.manifest).filename().string();
    if (!writeFile(options.output, kv::pack::catalogueSource(payload, *options.key, name),
                   "output"))
        return 1;
    if (!options.depfile.empty() &&
        !writeFile(options.depfile, dependencyLine(options.output, payload.inputFiles),
                   "dependency file"))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    const auto task = readOptions(argc, argv, options);
    if (!task) {
        std::fprintf(
            stderr, "usage: kestrovan-pack --key <byte> --manifest <manifest> "
                    "--output <file.cpp> [--depfile <file>]\n"
                    "       kestrovan-pack --key <byte> --manifest <manifest> --package "
                    "<out.kvfw> --sign <private.pem> [--sign-passphrase-file <file>] --name <name> "
                    "--release <text>\n"
                    "       kestrovan-pack --trusted-keys <a.pem;b.pem;...> --output <file.cpp>\n");
        return 1;
    }
    if (*task == Task::trustedKeys)
        return writeTrustedKeys(options);
    kv::pack::PackedPayload payload;
    const auto problem = kv::pack::packPayload(options.manifest, *options.key, payload);
    for (const auto& warning : payload.warnings)
        std::fprintf(stderr, "%s\n", kv::pack::formatDiagnostic(warning, "warning").c_str());
    if (problem) {
        std::fprintf(stderr, "%s\n", kv::pack::formatDiagnostic(*problem, "error").c_str());
        return 1;
    }
    return *task == Task::package ? writePackageFile(options, payload)
                                  : writeCatalogue(options, payload);
}
