#pragma once
// The --results address: csv:DIR, sqlite:PATH or a libpq connection URI
// (postgresql://... or postgres://...).
#include <optional>
#include <string>

namespace kv {

enum class StoreKind { csv, sqlite, postgresql };

struct StoreAddress {
    StoreKind kind = StoreKind::csv;
    // The folder, the file, or the whole URI.
    std::string target;
};

struct ParsedStoreAddress {
    std::optional<StoreAddress> address;
    // Why the address was refused (a usage error), when address is empty.
    std::string error;
};

ParsedStoreAddress parseStoreAddress(const std::string& text);

} // namespace kv
