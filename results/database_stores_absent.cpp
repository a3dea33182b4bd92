#include "results/database_stores.h"

namespace kv {
namespace {

constexpr const char* csvOnly = "this build keeps results in csv: files only";

} // namespace

std::optional<std::string> refusedDatabaseAddress(const StoreAddress&) {
    return csvOnly;
}

std::unique_ptr<ResultStore> openDatabaseStore(const StoreAddress&, const std::string&,
                                               std::string& why) {
    why = csvOnly;
    return nullptr;
}

std::unique_ptr<ResultSource> openDatabaseSource(const StoreAddress&, std::string& why) {
    why = csvOnly;
    return nullptr;
}

// Without database stores there are no outboxes.
std::vector<std::string> otherOutboxNotes(const std::string&, const std::optional<StoreAddress>&) {
    return {};
}

std::optional<std::string> unsentRecordsNote(const StoreAddress&, const std::string&) {
    return std::nullopt;
}

} // namespace kv
