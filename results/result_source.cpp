/*
 * Opens the reader for a store address and reports any outbox backlog after a read.
 * openResultSource parses the address and opens CSV folders directly or databases through
 * openDatabaseSource. On failure it writes the reason to err and sets status to 2 or 1.
 * noteUnsentRecords parses again and prints a note only when unsentRecordsNote returns one.
 */
#include "results/result_source.h"

#include "results/csv_source.h"
#include "results/database_stores.h"
#include "results/state_folder.h"
#include "results/store_address.h"

namespace kv {

std::unique_ptr<ResultSource> openResultSource(const std::string& address, std::FILE* err,
                                               int& status) {
    const ParsedStoreAddress parsed = parseStoreAddress(address);
    if (!parsed.address) {
        std::fprintf(err, "kestrovan: %s\n", parsed.error.c_str());
        status = 2;
        return nullptr;
    }
    std::unique_ptr<ResultSource> source;
    std::string why;
    if (parsed.address->kind == StoreKind::csv) {
        auto csv = std::make_unique<CsvSource>();
        if (csv->open(parsed.address->target))
            source = std::move(csv);
        else
            why = csv->error();
    } else {
        source = openDatabaseSource(*parsed.address, why);
    }
    if (!source) {
        std::fprintf(err, "kestrovan: cannot read the results: %s\n", why.c_str());
        status = 1;
    }
    return source;
}

void noteUnsentRecords(const std::string& address, std::FILE* err) {
    const ParsedStoreAddress parsed = parseStoreAddress(address);
    // An address that does not parse prints nothing here.
    if (!parsed.address)
        return;
    if (const auto unsent = unsentRecordsNote(*parsed.address, stateFolder()))
        std::fprintf(err, "kestrovan: %s\n", unsent->c_str());
}

} // namespace kv
