#include "results/address_secrets.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kv {
namespace {

constexpr std::string_view mask = "***";

struct Part {
    std::size_t at = 0;
    std::size_t size = 0;
};

// %xx escapes decoded, as libpq decodes the keys and values of a URI.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded +=
                static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool namesASecret(std::string_view key) {
    std::string name = percentDecoded(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // password, sslpassword, and any later keyword of that kind.
    return name.find("password") != std::string::npos;
}

// The password of scheme://user:password@host.
void addUserPassword(std::string_view text, std::vector<Part>& parts) {
    const auto scheme = text.find("://");
    if (scheme == std::string_view::npos)
        return;
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
    const auto at = text.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos)
        return;
    const auto colon = text.substr(start, at).find(':');
    if (colon != std::string_view::npos)
        parts.push_back({start + colon + 1, at - colon - 1});
}

// The values of key=value pairs whose key names a secret, in a URI's query (&) or in
// libpq's key=value form (blanks, 'quoted values').
void addSecretValues(std::string_view text, std::vector<Part>& parts) {
    for (std::size_t equals = text.find('='); equals != std::string_view::npos;
         equals = text.find('=', equals + 1)) {
        std::size_t keyStart = equals;
        while (keyStart > 0 && text[keyStart - 1] != '?' && text[keyStart - 1] != '&' &&
               !std::isspace(static_cast<unsigned char>(text[keyStart - 1])))
            --keyStart;
        if (!namesASecret(text.substr(keyStart, equals - keyStart)))
            continue;
        std::size_t valueStart = equals + 1;
        while (valueStart < text.size() && text[valueStart] == ' ')
            ++valueStart;
        std::size_t end = valueStart;
        if (end < text.size() && text[end] == '\'') {
            for (++end; end < text.size() && text[end] != '\''; ++end)
                end += text[end] == '\\' ? 1 : 0;
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && text[end] != '&' &&
                   !std::isspace(static_cast<unsigned char>(text[end])))
                ++end;
        }
        parts.push_back({valueStart, end - valueStart});
    }
}

std::vector<Part> secretParts(std::string_view text) {
    std::vector<Part> parts;
    addUserPassword(text, parts);
    addSecretValues(text, parts);
    parts.erase(
        std::remove_if(parts.begin(), parts.end(), [](const Part& p) { return p.size == 0; }),
        parts.end());
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.at < b.at; });
    return parts;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty())
        return;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::string maskedAddress(std::string_view text) {
    std::string masked;
    std::size_t copied = 0;
    for (const Part& part : secretParts(text)) {
        if (part.at < copied)
            continue;
        masked.append(text.substr(copied, part.at - copied));
        masked.append(mask);
        copied = part.at + part.size;
    }
    masked.append(text.substr(copied));
    return masked;
}

std::string maskedMessage(std::string_view message, std::string_view address) {
    std::string masked(message);
    replaceAll(masked, address, maskedAddress(address));
    // A message may quote a piece of the address only (libpq: "invalid percent-encoded
    // token: ..."), raw or decoded.
    for (const Part& part : secretParts(address)) {
        const std::string_view raw = address.substr(part.at, part.size);
        replaceAll(masked, raw, mask);
        replaceAll(masked, percentDecoded(raw), mask);
    }
    return masked;
}

} // namespace kv
