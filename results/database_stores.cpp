#include "results/database_stores.h"

#include "results/postgres_store.h"

#include <filesystem>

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
    std::error_code ignored;
    std::filesystem::create_directories(outboxFolder, ignored);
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

} // namespace kv
