#pragma once
// What Kestrovan reads from a libpq connection URI before it connects: whether to refuse
// it, which server it names, and whether records sent to it may cross a network
// unencrypted.
#include <optional>
#include <string>

namespace kv {

// The first line of a message of libpq or of the server (the rest is detail and hints
// for a terminal), its control characters escaped.
std::string libpqMessage(const char* text);

// Why libpq rejects the URI, or why Kestrovan refuses it: it carries a secret (a
// password, a key's passphrase) that would show on a command line and in a process
// listing. Nothing when fine. The reason never repeats the secret.
std::optional<std::string> refusedConnectionUri(const std::string& uri);

// Whether two URIs name the same database of the same server as the same user, however
// else they differ (an added sslmode, a reordered query).
bool sameServer(const std::string& first, const std::string& second);

// Whether a server named by its host text (a host name, an address, or a Unix socket's
// folder) runs on this machine.
bool isLocalHost(const std::string& host);

// Whether a connection made from the URI may carry records to another machine in the
// clear: a host that is not this machine, and an sslmode (or PGSSLMODE) that does not
// demand encryption.
bool mayTravelInClear(const std::string& uri);

} // namespace kv
