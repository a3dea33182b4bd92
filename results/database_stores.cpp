#include "results/database_stores.h"

#include "platform/private_files.h"
#include "results/address_secrets.h"
#include "results/connection_uri.h"
#include "results/outbox_file.h"
#include "results/postgres_store.h"

namespace kv {

std::optional<std::string> refusedDatabaseAddress(const StoreAddress& address) {
    if (address.kind == StoreKind::postgresql)
        return refusedConnectionUri(address.target);
    return std::nullopt;
}

std::unique_ptr<ResultStore> openDatabaseStore(const StoreAddress& address,
                                               const std::string& outboxFolder, std::string& why) {
    if (address.kind == StoreKind::sqlite) {
        auto store = std::make_unique<SqliteStore>();
        if (store->open(address.target))
            return store;
        why = store->error();
        return nullptr;
    }
    if (!platform::makePrivateFolder(outboxFolder, why))
        return nullptr;
    auto store = std::make_unique<PostgresStore>();
    if (store->open(address.target, outboxPathFor(address.target, outboxFolder)))
        return store;
    why = store->error();
    return nullptr;
}

std::unique_ptr<ResultSource> openDatabaseSource(const StoreAddress& address, std::string& why) {
    if (address.kind == StoreKind::sqlite) {
        auto source = std::make_unique<SqliteSource>();
        if (source->open(address.target))
            return source;
        why = source->error();
        return nullptr;
    }
    auto source = std::make_unique<PostgresSource>();
    if (source->open(address.target))
        return source;
    why = source->error();
    return nullptr;
}

std::vector<std::string> otherOutboxNotes(const std::string& folder,
                                          const std::optional<StoreAddress>& own) {
    const std::string ownPath = own && own->kind == StoreKind::postgresql
                                    ? outboxPathFor(own->target, folder)
                                    : std::string();
    std::vector<std::string> notes;
    for (const auto& outbox : waitingOutboxes(folder)) {
        if (outbox.path != ownPath)
            notes.push_back(waitingOutboxNote(outbox));
    }
    return notes;
}

std::optional<std::string> unsentRecordsNote(const StoreAddress& address,
                                             const std::string& folder) {
    if (address.kind != StoreKind::postgresql)
        return std::nullopt;
    const std::string ownPath = outboxPathFor(address.target, folder);
    long long waiting = 0;
    std::string where;
    for (const auto& outbox : waitingOutboxes(folder)) {
        // An outbox made under another address of the same server (an added sslmode)
        // holds records of this server too.
        const bool forThisServer = outbox.path == ownPath ||
                                   (outbox.server && sameServer(*outbox.server, address.target));
        if (!forThisServer || outbox.waiting == 0)
            continue;
        waiting += outbox.waiting;
        where += (where.empty() ? "" : ", ") + outbox.path;
    }
    if (waiting == 0)
        return std::nullopt;
    return std::to_string(waiting) + " records for this server still wait in the local outbox (" +
           where + ") and are not in this export: a station with --results " +
           maskedAddress(address.target) + " sends them";
}

} // namespace kv
