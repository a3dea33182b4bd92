/*
 * Gives every session, SQLite or PostgreSQL, a single-number query built on its own run.
 */
#include "results/sql_session.h"

namespace kv {

std::optional<long long> SqlSession::queryNumber(const std::string& sql) {
    std::optional<long long> number;
    const bool ok = run(sql, {}, [&](const SqlRow& column) {
        // Only the first row's first column counts; later rows are stepped through and ignored.
        if (!number)
            number = std::stoll(column(0).value_or("0"));
    });
    // A query that returns no rows also yields 0, as NULL does.
    return ok ? std::optional<long long>(number.value_or(0)) : std::nullopt;
}

} // namespace kv
