#pragma once
// The database backends of this build (sqlite: and postgresql:), opened from their
// address. A build without them (Windows) has stand-ins that say so.
#include "results/result_store.h"
#include "results/store_address.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// Why an address of a database kind is refused before anything is opened.
std::optional<std::string> refusedDatabaseAddress(const StoreAddress& address);

// Opens the store to record in (its outbox in outboxFolder); nothing with why.
std::unique_ptr<ResultStore> openDatabaseStore(const StoreAddress& address,
                                               const std::string& outboxFolder, std::string& why);
std::unique_ptr<ResultSource> openDatabaseSource(const StoreAddress& address, std::string& why);

// What a station says at its start of the outboxes in folder other than its own (own:
// its --results address, when it has one) whose records still wait or were set aside.
std::vector<std::string> otherOutboxNotes(const std::string& folder,
                                          const std::optional<StoreAddress>& own);

// For an export of a PostgreSQL address: the records for that server that still wait in
// the outboxes in folder, and so are not in the export; nothing when none wait.
std::optional<std::string> unsentRecordsNote(const StoreAddress& address,
                                             const std::string& folder);

} // namespace kv
