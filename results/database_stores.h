#pragma once
// The database backends of this build (sqlite: and postgresql:), opened from their
// address. A build without them (Windows) has stand-ins that say so.
#include "results/result_store.h"
#include "results/store_address.h"

#include <memory>
#include <optional>
#include <string>

namespace kv {

// Why an address of a database kind is refused before anything is opened.
std::optional<std::string> refusedDatabaseAddress(const StoreAddress& address);

// Opens the store to record in (its outbox in outboxFolder); nothing with why.
std::unique_ptr<ResultStore> openDatabaseStore(const StoreAddress& address,
                                               const std::string& outboxFolder, std::string& why);
std::unique_ptr<ResultSource> openDatabaseSource(const StoreAddress& address, std::string& why);

} // namespace kv
