#include "results/postgres_connection.h"

#include "results/connection_uri.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <thread>

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

// Defaults that the URI may override: libpq lets later keywords win, and the URI,
// expanded from dbname, comes last.
// - connect_timeout: a server that does not answer must not hold the forwarding long;
// - keepalives: a server host that vanished while a statement runs is noticed within
//   idle + interval * count = 25 s;
// - tcp_user_timeout: data the server never acknowledges ends the connection in 20 s;
// - client_encoding: records are UTF-8 whatever the environment says.
constexpr const char* connectKeywords[] = {
    "connect_timeout",  "keepalives",      "keepalives_idle",           "keepalives_interval",
    "keepalives_count", "tcp_user_timeout", "client_encoding", "fallback_application_name",
    "dbname",           nullptr};
constexpr const char* connectDefaults[] = {"5", "1", "10", "5", "3", "20000", "UTF8", "kestrovan"};
constexpr int defaultConnectSeconds = 5;

// The server ends a statement, or a wait for a lock, of Kestrovan's own sessions after
// these, and a session whose client went silent inside a transaction gives its locks up.
constexpr const char* sessionSettings =
    "SET client_min_messages = warning; SET statement_timeout = '30s'; "
    "SET lock_timeout = '5s'; SET idle_in_transaction_session_timeout = '60s'";

// How often a wait looks whether it was interrupted.
constexpr int pollSliceMs = 100;

// The connect_timeout in force (the URI's or the default), as a deadline for the whole
// asynchronous connect, which libpq does not bound itself.
Clock::time_point connectDeadline(pg_conn* connection) {
    int seconds = defaultConnectSeconds;
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(PQconninfo(connection),
                                                                            PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option) {
        if (std::string_view(option->keyword) == "connect_timeout" && option->val && *option->val)
            seconds = std::max(2, std::atoi(option->val));
    }
    return Clock::now() + std::chrono::seconds(seconds);
}

} // namespace

PostgresConnection::~PostgresConnection() {
    close();
}

void PostgresConnection::close() {
    {
        std::lock_guard lock(cancelMutex_);
        PQfreeCancel(cancel_);
        cancel_ = nullptr;
    }
    PQfinish(connection_);
    connection_ = nullptr;
}

bool PostgresConnection::fail(const std::string& why, const std::string& sqlState) {
    error_ = why;
    sqlState_ = sqlState;
    return false;
}

void PostgresConnection::interrupt() {
    interrupted_ = true;
}

void PostgresConnection::sendCancel() {
    pg_cancel* cancel = nullptr;
    {
        std::lock_guard lock(cancelMutex_);
        std::swap(cancel, cancel_);
    }
    if (!cancel)
        return;
    // libpq's cancel request opens a connection of its own with no time limit: a server
    // host that vanished must not hold the station, so it is sent from a thread of its
    // own that the station does not wait for.
    std::thread([cancel] {
        char ignored[256];
        PQcancel(cancel, ignored, sizeof ignored);
        PQfreeCancel(cancel);
    }).detach();
}

bool PostgresConnection::connect(const std::string& uri) {
    close();
    if (interrupted_)
        return fail("stopped waiting for the result server");
    const char* values[std::size(connectKeywords)];
    std::copy(std::begin(connectDefaults), std::end(connectDefaults), values);
    values[std::size(connectKeywords) - 2] = uri.c_str();
    values[std::size(connectKeywords) - 1] = nullptr;
    connection_ = PQconnectStartParams(connectKeywords, values, 1);
    if (!connection_ || PQstatus(connection_) == CONNECTION_BAD) {
        fail(connection_ ? libpqMessage(PQerrorMessage(connection_)) : "out of memory");
        close();
        return false;
    }
    const auto deadline = connectDeadline(connection_);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        const bool ready =
            state != PGRES_POLLING_FAILED &&
            waitForSocket(state == PGRES_POLLING_READING ? Wait::read : Wait::write, deadline);
        if (!ready) {
            if (state == PGRES_POLLING_FAILED)
                fail(libpqMessage(PQerrorMessage(connection_)));
            close();
            return false;
        }
        state = PQconnectPoll(connection_);
    }
    {
        std::lock_guard lock(cancelMutex_);
        cancel_ = PQgetCancel(connection_);
    }
    if (PQsetnonblocking(connection_, 1) != 0 || !execute(sessionSettings)) {
        close();
        return false;
    }
    return true;
}

bool PostgresConnection::connected() const {
    return connection_ && PQstatus(connection_) == CONNECTION_OK;
}

bool PostgresConnection::waitForSocket(Wait wait, Clock::time_point deadline) {
    const int socket = PQsocket(connection_);
    if (socket < 0)
        return fail(libpqMessage(PQerrorMessage(connection_)));
    for (;;) {
        if (interrupted_) {
            sendCancel();
            return fail("stopped waiting for the result server");
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return fail("the result server did not answer in time");
        pollfd watched{socket, static_cast<short>(wait == Wait::read ? POLLIN : POLLOUT), 0};
        const int ready =
            ::poll(&watched, 1, static_cast<int>(std::min<long long>(pollSliceMs, left.count())));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return fail(std::strerror(errno));
    }
}

bool PostgresConnection::waitForResult() {
    for (;;) {
        const int flushed = PQflush(connection_);
        if (flushed < 0)
            return fail(libpqMessage(PQerrorMessage(connection_)));
        if (flushed == 0 && !PQisBusy(connection_))
            return true;
        if (!waitForSocket(flushed ? Wait::write : Wait::read, Clock::time_point::max()))
            return false;
        if (!PQconsumeInput(connection_))
            return fail(libpqMessage(PQerrorMessage(connection_)));
    }
}

bool PostgresConnection::execute(const std::string& sql) {
    return run(sql, {});
}

bool PostgresConnection::run(const std::string& sql, const SqlParameters& parameters,
                             const SqlRowHandler& row) {
    if (!connection_)
        return fail("not connected");
    std::vector<const char*> values;
    for (const auto& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    // Several statements in one text (the schema's) need the simple protocol.
    const int sent = parameters.empty()
                         ? PQsendQuery(connection_, sql.c_str())
                         : PQsendQueryParams(connection_, sql.c_str(),
                                             static_cast<int>(values.size()), nullptr,
                                             values.data(), nullptr, nullptr, 0);
    if (!sent) {
        fail(libpqMessage(PQerrorMessage(connection_)));
        if (!connected())
            close();
        return false;
    }
    bool ok = true;
    for (;;) {
        if (!waitForResult()) {
            // Interrupted or broken mid-call: what the session holds is unknown.
            close();
            return false;
        }
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQgetResult(connection_), PQclear);
        if (!result)
            break;
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            if (ok) {
                const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
                fail(libpqMessage(PQresultErrorMessage(result.get())), state ? state : "");
            }
            ok = false;
            continue;
        }
        if (!row || !ok)
            continue;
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
    }
    return ok;
}

bool PostgresConnection::lastFailureWasTheData() const {
    return sqlState_.starts_with("22") || sqlState_.starts_with("23");
}

bool PostgresConnection::lastFailureWasTheServer() const {
    for (const std::string_view passing : {"08", "40", "53", "55P03", "57"}) {
        if (sqlState_.starts_with(passing))
            return true;
    }
    return false;
}

bool PostgresConnection::travelsInClear() const {
    const char* host = connection_ ? PQhost(connection_) : nullptr;
    return connection_ && !PQsslInUse(connection_) && !isLocalHost(host ? host : "");
}

} // namespace kv
