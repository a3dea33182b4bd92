/*
 * Turns --results text into a store kind and target by its prefix. csv: and sqlite: are stripped,
 * while PostgreSQL URIs are kept whole. Database addresses then pass through
 * refusedDatabaseAddress, and a refusal empties the address and keeps its reason.
 */
#include "results/store_address.h"

#include "platform/escaped_controls.h"
#include "results/address_secrets.h"
#include "results/database_stores.h"

namespace kv {

ParsedStoreAddress parseStoreAddress(const std::string& text) {
    ParsedStoreAddress parsed;
    const auto withPrefix = [&](StoreKind kind, std::size_t prefix) {
        // A bare prefix such as "sqlite:" leaves the address empty and sets the error.
        if (text.size() == prefix) {
            parsed.error = "--results " + text + " needs a place after the colon";
            return;
        }
        parsed.address = StoreAddress{kind, text.substr(prefix)};
    };
    if (text.starts_with("csv:")) {
        withPrefix(StoreKind::csv, 4);
    } else if (text.starts_with("sqlite:")) {
        withPrefix(StoreKind::sqlite, 7);
    } else if (text.starts_with("postgresql://") || text.starts_with("postgres://")) {
        // Both URI schemes are kept whole, prefix included, as the target.
        parsed.address = StoreAddress{StoreKind::postgresql, text};
    } else {
        // Unknown text goes through maskedAddress and escapedControls before it is echoed in the
        // usage error.
        parsed.error = "unknown result store '" + escapedControls(maskedAddress(text)) +
                       "': use csv:DIR, sqlite:PATH or postgresql://...";
        return parsed;
    }
    // Only database kinds are checked further; a prefix error has already left the address empty.
    if (parsed.address && parsed.address->kind != StoreKind::csv) {
        if (auto why = refusedDatabaseAddress(*parsed.address)) {
            parsed.error = *why;
            parsed.address.reset();
        }
    }
    return parsed;
}

} // namespace kv
