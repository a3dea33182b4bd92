// Whole stations (kestrovan processes) recording to the three backends, with a real
// PostgreSQL server that goes away and comes back.
#include "results/postgres_connection.h"
#include "results/schema.h"
#include "results/sqlite_store.h"
#include "tests/results/sample_records.h"
#include "tests/station/station_fixture.h"
#include "tests/support/built_programs.h"
#include "tests/support/postgres_server.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace kv {
namespace {

using namespace std::chrono_literals;

// Polls condition every 20 ms until it holds. It is checked at least once, and false comes only
// after a failed check made past the deadline, which is 60 seconds unless given.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds deadline = 60s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The ports of the "COMn verdict ..." lines a station printed.
std::vector<std::string> verdictPorts(const std::string& output) {
    std::vector<std::string> ports;
    for (const auto& line : test::linesOf(output)) {
        // A line such as "COM45 verdict ..." gives "COM45": the part before the first " verdict ",
        // taken only from lines that start with COM.
        const auto space = line.find(" verdict ");
        if (line.starts_with("COM") && space != std::string::npos)
            ports.push_back(line.substr(0, space));
    }
    return ports;
}

// A suited device whose flash writes take 15 ms each, so its programming is still running when a
// test stops the server or kills the station.
sim::SimConfig slowDevice(std::uint8_t code) {
    sim::SimConfig config = test::suitedDevice(code);
    config.timing.flashWriteDelay = 15ms;
    return config;
}

class ResultsProcessTest : public test::StationFixture {
  protected:
    // A station of its own machine: its own lock, state folder and outbox.
    test::ChildProcess station(std::vector<std::string> arguments, const test::TempDir& state) {
        // Pointing both the state and runtime folders at the given TempDir keeps two stations in
        // one test from sharing a lock or an outbox. It also lets a later station on the same
        // TempDir find the outbox an earlier one left.
        auto environment = this->environment();
        environment["XDG_STATE_HOME"] = state.path();
        environment["KESTROVAN_RUNTIME_DIR"] = state.path();
        // Every station runs in station mode, headless and once; callers pass only the store and
        // the ports.
        arguments.insert(arguments.begin(), {"--station", "--headless", "--once"});
        return test::ChildProcess(test::kestrovanProgram(), arguments, environment);
    }
    // Records on the server for a port (or all), each record id once.
    long long serverRecords(const std::string& condition = "true") {
        PostgresConnection connection;
        // Each call first checks that no record id occurs twice on the server, so every count in
        // these tests also proves there are no duplicates.
        EXPECT_TRUE(connection.connect(server.uri())) << connection.error();
        EXPECT_EQ(connection.queryNumber("SELECT count(*) - count(DISTINCT record_id) FROM "
                                         "station_records"),
                  0);
        // The condition is pasted into the SQL as it stands, so callers pass only fixed text; the
        // result is -1 when the query yields no number.
        return connection.queryNumber("SELECT count(*) FROM station_records WHERE " + condition)
            .value_or(-1);
    }
    void clearServer() {
        PostgresConnection admin;
        ASSERT_TRUE(admin.connect(server.uri())) << admin.error();
        // Dropping both tables gives each test a server with no records and no schema, since all
        // tests share the one server.
        ASSERT_TRUE(admin.execute("DROP TABLE IF EXISTS station_records, kestrovan_schema"));
    }

    test::PostgresServer& server = test::PostgresServer::shared();
};

TEST_F(ResultsProcessTest, TwoStationsWritingOneDatabaseAtOnceLeaveEveryRecordOnce) {
    KV_REQUIRE_POSTGRES(server);
    clearServer();
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
    // Odd ports 41 and 43 get code 0xFC and even ports 42 and 44 get 0x48; both stations run at
    // the same time and write the one database together.
    for (int com = 41; com <= 44; ++com)
        devices.push_back(startDevice(test::suitedDevice(com % 2 ? 0xFC : 0x48), com));
    test::TempDir machineA;
    test::TempDir machineB;
    auto a = station({"--results", server.uri(), "--station-name", "bench-a", "--port", "COM41",
                      "--port", "COM42"},
                     machineA);
    auto b = station({"--results", server.uri(), "--station-name", "bench-b", "--port", "COM43",
                      "--port", "COM44"},
                     machineB);
    EXPECT_EQ(a.wait(120s), 0) << a.standardOutput() << a.standardError();
    EXPECT_EQ(b.wait(120s), 0) << b.standardOutput() << b.standardError();
    // One record for each of the four devices, none twice.
    EXPECT_EQ(serverRecords(), 4);
    EXPECT_EQ(serverRecords("station = 'bench-a' AND port IN ('COM41', 'COM42')"), 2);
    EXPECT_EQ(serverRecords("station = 'bench-b' AND success"), 2);

    // The export of the server and of each station's outbox: the same rows.
    auto exported = kestrovan({"--results-export", server.uri()});
    ASSERT_EQ(exported.wait(30s), 0) << exported.standardError();
    const auto lines = test::linesOf(exported.standardOutput());
    // A header and the four records.
    ASSERT_EQ(lines.size(), 5u) << exported.standardOutput();
    auto onlyA = kestrovan({"--results-export", server.uri(), "--station-name", "bench-a"});
    ASSERT_EQ(onlyA.wait(30s), 0);
    std::string outboxA;
    // The outbox is the .sqlite file under the kestrovan folder of station A's state folder.
    for (const auto& entry : std::filesystem::directory_iterator(machineA.path() + "/kestrovan"))
        if (entry.path().extension() == ".sqlite")
            outboxA = entry.path().string();
    auto fromOutbox = kestrovan({"--results-export", "sqlite:" + outboxA});
    ASSERT_EQ(fromOutbox.wait(30s), 0) << fromOutbox.standardError();
    // Station A's outbox holds the same rows, byte for byte, as the server's export filtered to
    // bench-a: a header and its two records.
    EXPECT_EQ(fromOutbox.standardOutput(), onlyA.standardOutput());
    EXPECT_EQ(test::linesOf(onlyA.standardOutput()).size(), 3u);
}

TEST_F(ResultsProcessTest, EveryVerdictShownWhileTheServerWasAwayReachesItOnce) {
    KV_REQUIRE_POSTGRES(server);
    clearServer();
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
    for (int com = 45; com <= 47; ++com)
        devices.push_back(startDevice(slowDevice(0xFC), com));
    test::TempDir machine;
    auto run = station(
        {"--results", server.uri(), "--port", "COM45", "--port", "COM46", "--port", "COM47"},
        machine);
    // The server is stopped only once some device is being programmed, so the verdicts that follow
    // are made while it is away.
    ASSERT_TRUE(eventually([&] {
        return run.standardOutput().find(" programming ") != std::string::npos;
    })) << run.standardOutput();
    ASSERT_TRUE(server.stop());
    const int status = run.wait(120s);
    const std::string shown = run.standardOutput();
    EXPECT_EQ(status, 0) << shown << run.standardError();
    EXPECT_EQ(verdictPorts(shown).size(), 3u) << shown;
    // The station still ends with status 0, shows all three verdicts and reports that records wait
    // in the outbox.
    EXPECT_NE(run.standardError().find("wait in the outbox"), std::string::npos)
        << run.standardError();

    // The server is back; the next station on this machine forwards what was left.
    ASSERT_TRUE(server.start());
    auto next = startDevice(test::suitedDevice(), 48);
    // This run uses the same TempDir as the first, so it finds the leftover outbox; next keeps
    // COM48's device alive for the rest of the test.
    auto later = station({"--results", server.uri(), "--port", "COM48"}, machine);
    EXPECT_EQ(later.wait(120s), 0) << later.standardOutput() << later.standardError();
    for (const auto& port : verdictPorts(shown))
        EXPECT_EQ(serverRecords("port = '" + port + "'"), 1) << port;
    // Three forwarded records plus the later station's own make four.
    EXPECT_EQ(serverRecords(), 4);
}

// A server that accepts and then stalls: the station still ends within its drain time
// and a few seconds, naming the records that wait; once the server moves again the next
// station forwards them, each once.
TEST_F(ResultsProcessTest, AStalledServerNeverHoldsTheStation) {
    KV_REQUIRE_POSTGRES(server);
    // Statements run on a session of the test's own to stall the server, and the statements that
    // undo them.
    struct Stall {
        const char* what;
        std::vector<std::string> hold;
        std::vector<std::string> release;
    };
    const Stall stalls[] = {
        {"a table lock held by another session",
         {"BEGIN", "LOCK TABLE station_records IN ACCESS EXCLUSIVE MODE"},
         {"ROLLBACK"}},
        {"a commit that waits for a standby that is not there",
         {"ALTER SYSTEM SET synchronous_standby_names = 'absent_standby'",
          "SELECT pg_reload_conf()"},
         {"ALTER SYSTEM RESET synchronous_standby_names", "SELECT pg_reload_conf()"}},
    };
    // Each stall uses two ports: 71 and 72 for the first, 73 and 74 for the second.
    int com = 71;
    for (const auto& stall : stalls) {
        SCOPED_TRACE(stall.what);
        clearServer();
        PostgresConnection holder;
        ASSERT_TRUE(holder.connect(server.uri())) << holder.error();
        std::string why;
        // The schema is made before the hold so that the table exists for the lock statement.
        ASSERT_TRUE(upgradeSchema(holder, why)) << why;
        for (const auto& sql : stall.hold)
            ASSERT_TRUE(holder.execute(sql)) << holder.error();
        test::TempDir machine;
        auto device = startDevice(test::suitedDevice(), com);
        auto run = station({"--results", server.uri(), "--port", "COM" + std::to_string(com)},
                           machine);
        // The station must end within the 60 seconds even though the stall is still held.
        const int status = run.wait(60s);
        EXPECT_EQ(status, 0) << run.standardOutput() << run.standardError();
        EXPECT_EQ(verdictPorts(run.standardOutput()).size(), 1u) << run.standardOutput();
        EXPECT_NE(run.standardError().find("1 records wait in the outbox"), std::string::npos)
            << run.standardError();
        // The stall is undone before the early return too, so the shared server is not left
        // stalled; a -1 from the wait ends the test here.
        for (const auto& sql : stall.release)
            ASSERT_TRUE(holder.execute(sql)) << holder.error();
        if (status == -1)
            return;

        auto next = startDevice(test::suitedDevice(), com + 1);
        auto later = station({"--results", server.uri(), "--port", "COM" + std::to_string(com + 1)},
                             machine);
        EXPECT_EQ(later.wait(60s), 0) << later.standardOutput() << later.standardError();
        // The record that waited plus the later station's own; clearServer at the top of the loop
        // keeps the count per stall.
        EXPECT_EQ(serverRecords(), 2);
        com += 2;
    }
}

TEST_F(ResultsProcessTest, AStationKilledMidBatchLeavesAnSqliteFileWithEveryVerdictShown) {
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
    // Two fast devices give verdicts early, while the two slow ones are still programming when the
    // kill comes.
    devices.push_back(startDevice(test::suitedDevice(0xFC), 61));
    devices.push_back(startDevice(test::suitedDevice(0x48), 62));
    for (int com = 63; com <= 64; ++com)
        devices.push_back(startDevice(slowDevice(0xFC), com));
    test::TempDir machine;
    const std::string file = machine.path() + "/results.db";
    auto run = station({"--results", "sqlite:" + file, "--port", "COM61", "--port", "COM62",
                        "--port", "COM63", "--port", "COM64"},
                       machine);
    ASSERT_TRUE(eventually([&] { return verdictPorts(run.standardOutput()).size() >= 2; }))
        << run.standardOutput();
    // SIGKILL lets the station do no cleanup, so only what it had stored by then is in the file.
    run.signal(SIGKILL);
    run.wait(10s);
    const auto shown = verdictPorts(run.standardOutput());
    ASSERT_GE(shown.size(), 2u);

    SqliteSource source;
    ASSERT_TRUE(source.open(file)) << source.error();
    std::vector<std::string> kept;
    ASSERT_TRUE(source.read({}, [&](const StationRecord& record) {
        kept.push_back("COM" + std::to_string(record.comNumber));
    }));
    // Only verdicts that were shown are checked, and each must be stored exactly once; a record
    // whose verdict was not yet printed may or may not be there.
    for (const auto& port : shown)
        EXPECT_EQ(std::count(kept.begin(), kept.end(), port), 1) << port;
}

TEST_F(ResultsProcessTest, BadStoresAreRefusedBeforeAnyDeviceIsTouched) {
    auto device = startDevice(test::suitedDevice(), 65);
    test::TempDir machine;
    const std::string notAStore = machine.path() + "/notes.txt";
    std::ofstream(notAStore) << "nothing of ours\n";
    struct Case {
        std::string results;
        int status;
        std::string says;
    };
    // Bad addresses end with status 2 and a file that is no store ends with 1, each with a message
    // naming the cause.
    const Case cases[] = {
        {"mysql://db/factory", 2, "unknown result store"},
        {"postgresql://qa:s3cret@db/factory", 2, "~/.pgpass"},
        {"postgresql://qa@db/factory?sslpassword=s3cret", 2, "sslpassword"},
        {"postgresql://qa:s3cret@[::1/factory", 2, "libpq rejects"},
        {"postgres://qa@db/factory?sslmode=require&password=s3cret", 2, "~/.pgpass"},
        {"postgresq://qa:s3cret@db/factory", 2, "unknown result store"},
        {"postgresql://db/factory?no_such_option=1", 2, "libpq rejects"},
        {"sqlite:" + notAStore, 1, "not a Kestrovan store"},
    };
    for (const auto& c : cases) {
        auto run = station({"--results", c.results, "--port", "COM65"}, machine);
        EXPECT_EQ(run.wait(30s), c.status) << c.results << run.standardError();
        EXPECT_NE(run.standardError().find(c.says), std::string::npos)
            << c.results << ": " << run.standardError();
        // The password used in the cases must appear in no output of the station or of the export.
        EXPECT_EQ(run.standardError().find("s3cret"), std::string::npos) << run.standardError();
        EXPECT_EQ(run.standardOutput().find("s3cret"), std::string::npos) << run.standardOutput();
        auto exported = kestrovan({"--results-export", c.results});
        // The export gives the same status as the station for each case.
        EXPECT_EQ(exported.wait(30s), c.status == 2 ? 2 : 1) << c.results;
        EXPECT_EQ(exported.standardError().find("s3cret"), std::string::npos)
            << exported.standardError();
    }
    // No frame reached the device in any of the cases, so every refusal came before any serial
    // traffic.
    EXPECT_EQ(device->status().framesReceived, 0u);

    auto unreadable = kestrovan({"--results-export", "sqlite:" + notAStore});
    EXPECT_EQ(unreadable.wait(30s), 1);
    // The exporter reports the notes file as results it cannot read, not as a bad address.
    EXPECT_NE(unreadable.standardError().find("cannot read the results"), std::string::npos)
        << unreadable.standardError();
}

} // namespace
} // namespace kv
