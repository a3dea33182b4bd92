#include "results/result_export.h"

#include "results/csv_source.h"
#include "results/database_stores.h"
#include "results/record_csv.h"
#include "results/store_address.h"

namespace kv {

bool ResultQuery::matches(const StationRecord& record) const {
    return (!since || record.time >= *since) && (!until || record.time < *until) &&
           (!failedOnly || !record.success) && (!stationName || record.stationName == *stationName);
}

int exportResults(const std::string& address, const ResultQuery& query, std::FILE* out,
                  std::FILE* err) {
    const ParsedStoreAddress parsed = parseStoreAddress(address);
    if (!parsed.address) {
        std::fprintf(err, "kestrovan: %s\n", parsed.error.c_str());
        return 2;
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
    // The whole export is built first: a store that fails halfway leaves no partial
    // file behind a redirection that looks complete.
    std::string text = recordCsvHeader();
    if (!source || !source->read(query, [&](const StationRecord& record) {
            appendRecordCsvLine(text, record);
        })) {
        std::fprintf(err, "kestrovan: cannot read the results: %s\n",
                     (source ? source->error() : why).c_str());
        return 1;
    }
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        std::fprintf(err, "kestrovan: cannot write the export\n");
        return 1;
    }
    return 0;
}

} // namespace kv
