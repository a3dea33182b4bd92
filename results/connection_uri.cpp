#include "results/connection_uri.h"

#include "platform/escaped_controls.h"
#include "results/address_secrets.h"

#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <sstream>

namespace kv {
namespace {

using Options = std::map<std::string, std::string>;

// The URI's keywords with a value; nothing with why when libpq rejects it.
std::optional<Options> parsedOptions(const std::string& uri, std::string* why = nullptr) {
    char* message = nullptr;
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(
        PQconninfoParse(uri.c_str(), &message), PQconninfoFree);
    if (!options) {
        if (why)
            *why = libpqMessage(message);
        PQfreemem(message);
        return std::nullopt;
    }
    Options values;
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (option->val && *option->val)
            values[option->keyword] = option->val;
    }
    return values;
}

std::string valueOr(const Options& options, const std::string& keyword, const char* variable) {
    if (const auto found = options.find(keyword); found != options.end())
        return found->second;
    const char* value = variable ? std::getenv(variable) : nullptr;
    return value ? value : "";
}

// The keywords libpq shows masked (dispchar "*"): their values are secrets.
bool isSecretKeyword(const std::string& keyword) {
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> defaults(PQconndefaults(),
                                                                            PQconninfoFree);
    for (const PQconninfoOption* option = defaults.get(); option && option->keyword; ++option) {
        if (keyword == option->keyword)
            return option->dispchar &&
                   std::string_view(option->dispchar).find('*') != std::string_view::npos;
    }
    return false;
}

} // namespace

std::string libpqMessage(const char* text) {
    std::string line = text ? text : "";
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return escapedControls(line);
}

std::optional<std::string> refusedConnectionUri(const std::string& uri) {
    std::string why;
    const auto options = parsedOptions(uri, &why);
    if (!options)
        return "libpq rejects the connection URI: " + maskedMessage(why, uri);
    for (const auto& [keyword, value] : *options) {
        if (!isSecretKeyword(keyword))
            continue;
        if (keyword == "password")
            return std::string("the connection URI carries a password: put it in ~/.pgpass (or "
                               "the file PGPASSFILE names) instead, so that it never shows on a "
                               "command line");
        return "the connection URI carries a secret (" + keyword +
               "): keep it out of the address, so that it never shows on a command line (for "
               "a client key, a key file that only its user may read, named by sslkey)";
    }
    return std::nullopt;
}

bool sameServer(const std::string& first, const std::string& second) {
    const auto a = parsedOptions(first);
    const auto b = parsedOptions(second);
    if (!a || !b)
        return false;
    for (const char* keyword : {"host", "hostaddr", "port", "dbname", "user", "service"}) {
        if (valueOr(*a, keyword, nullptr) != valueOr(*b, keyword, nullptr))
            return false;
    }
    return true;
}

bool isLocalHost(const std::string& host) {
    return host.empty() || host.front() == '/' || host.front() == '@' || host == "localhost" ||
           host.starts_with("127.") || host == "::1";
}

bool mayTravelInClear(const std::string& uri) {
    const auto options = parsedOptions(uri);
    if (!options)
        return false;
    const std::string sslmode = valueOr(*options, "sslmode", "PGSSLMODE");
    if (sslmode == "require" || sslmode == "verify-ca" || sslmode == "verify-full")
        return false;
    // hostaddr, when given, is where libpq connects; host only names the server then.
    std::string hosts = valueOr(*options, "hostaddr", "PGHOSTADDR");
    if (hosts.empty())
        hosts = valueOr(*options, "host", "PGHOST");
    std::istringstream list(hosts);
    for (std::string host; std::getline(list, host, ',');) {
        if (!isLocalHost(host))
            return true;
    }
    return false;
}

} // namespace kv
