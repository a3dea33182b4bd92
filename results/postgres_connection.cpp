#include "results/postgres_connection.h"

#include <libpq-fe.h>
#include <memory>

namespace kv {
namespace {

// A server that does not answer must not hold the station's forwarding for long.
constexpr const char* defaultConnectTimeoutSeconds = "5";

std::string firstLine(const char* text) {
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    const auto end = line.find('\n');
    return end == std::string::npos ? line : line.substr(0, end);
}

} // namespace

std::optional<std::string> refusedConnectionUri(const std::string& uri) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &message);
    if (!options) {
        std::string why = "libpq rejects the connection URI: " + firstLine(message);
        PQfreemem(message);
        return why;
    }
    bool hasPassword = false;
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val && *option->val)
            hasPassword = true;
    }
    PQconninfoFree(options);
    if (hasPassword)
        return "the connection URI carries a password: put it in ~/.pgpass (or the file "
               "PGPASSFILE names) instead, so that it never shows on a command line";
    return std::nullopt;
}

PostgresConnection::~PostgresConnection() {
    close();
}

void PostgresConnection::close() {
    PQfinish(connection_);
    connection_ = nullptr;
}

bool PostgresConnection::connect(const std::string& uri) {
    close();
    // Later keywords win over earlier ones: the URI's own connect_timeout, when it has
    // one, replaces the default before it.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {defaultConnectTimeoutSeconds, "kestrovan", uri.c_str(), nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (connection_ && PQstatus(connection_) == CONNECTION_OK) {
        execute("SET client_min_messages = warning");
        return true;
    }
    error_ = connection_ ? firstLine(PQerrorMessage(connection_)) : "out of memory";
    close();
    return false;
}

bool PostgresConnection::connected() const {
    return connection_ && PQstatus(connection_) == CONNECTION_OK;
}

bool PostgresConnection::execute(const std::string& sql) {
    return run(sql, {});
}

bool PostgresConnection::run(const std::string& sql, const SqlParameters& parameters,
                             const SqlRowHandler& row) {
    if (!connection_) {
        error_ = "not connected";
        return false;
    }
    std::vector<const char*> values;
    for (const auto& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    // Several statements in one text (the schema's) need the simple protocol.
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        parameters.empty() ? PQexec(connection_, sql.c_str())
                           : PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()),
                                          nullptr, values.data(), nullptr, nullptr, 0),
        PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        error_ = firstLine(PQerrorMessage(connection_));
        return false;
    }
    if (!row)
        return true;
    PGresult* rows = result.get();
    int current = 0;
    const auto column = [&](int i) -> std::optional<std::string> {
        if (PQgetisnull(rows, current, i))
            return std::nullopt;
        return std::string(PQgetvalue(rows, current, i),
                           static_cast<std::size_t>(PQgetlength(rows, current, i)));
    };
    for (const int count = PQntuples(rows); current < count; ++current)
        row(column);
    return true;
}

} // namespace kv
