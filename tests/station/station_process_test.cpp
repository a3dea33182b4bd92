/*
 * Runs kestrovan as a separate station process, headless and logging to the fixture's folder,
 * against simulated devices, and checks its log records, its output and its exit status. Helpers
 * wait on conditions with a deadline, count matching lines, read /proc for children and ended
 * processes, and can run kestrovan as another user. The tests cover once-runs over several ports,
 * killed workers, stations stopped by SIGINT or SIGKILL, two stations contending for a port,
 * simulated runs, and the startup checks on the worker program. Two parameterised suites list
 * foreign worker files and refused command lines, each with the message expected on standard
 * error.
 */
#include "tests/station/station_fixture.h"
#include "tests/support/built_programs.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Unlike stepUntil, this drives nothing: it only polls every 20 ms, for stations running in other
// processes, and checks once more after the deadline so a condition that turns true at the edge
// still counts.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds deadline = 60s) {
    const auto end = Clock::now() + deadline;
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// Counts lines containing part anywhere, e.g. three records that each hold "Program OK","true"
// give 3.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
}

using test::childrenOf;

// Whether any user may run the program: it and every folder above it are open to others.
// A clone in root's home (mode 0700) is not.
bool everyoneMayRun(const std::filesystem::path& program) {
    // Walks from the program up to the root, e.g. /root/src/build/kestrovan fails at /root when
    // /root is mode 0700; a stat failure anywhere on the way also fails.
    for (auto path = program; !path.empty(); path = path.parent_path()) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return false;
        if (path == path.root_path())
            return true;
    }
    return false;
}

// Ended and reaped (a zombie counts as gone: it holds no port).
bool processGone(int pid) {
    // A process that is gone and reaped has no stat file, so the text is empty.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name in parentheses may itself contain ") ", so the last one is searched for;
    // the state letter comes two characters after it.
    const auto state = text.rfind(") ");
    return text.empty() || (state != std::string::npos && text[state + 2] == 'Z');
}

class StationProcessTest : public test::StationFixture {
  protected:
    // kestrovan run by another user (nobody) when this test may switch users and that user
    // may run the build's program, since the port lock must hold for every user of the
    // machine; else by this user.
    test::ChildProcess asAnotherUser(const std::vector<std::string>& arguments) const {
        // Switching users needs root, and the other user must be able to reach the program;
        // otherwise the current user runs it.
        if (geteuid() != 0 || !everyoneMayRun(std::filesystem::absolute(test::kestrovanProgram())))
            return kestrovan(arguments);
        // The other user must reach the port map and the lock folder, as in /run/lock.
        chmod(ports.path().c_str(), 0755);
        // The sticky, world-writable mode lets the other user create its lock files while keeping
        // each user's files from being removed by others.
        chmod(runtime.path().c_str(), 01777);
        // setpriv sets the real and effective user and group to 65534 and clears supplementary
        // groups, then runs kestrovan with the given arguments.
        std::vector<std::string> switched = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                             test::kestrovanProgram()};
        switched.insert(switched.end(), arguments.begin(), arguments.end());
        return test::ChildProcess("/usr/bin/setpriv", switched, environment());
    }

    test::ChildProcess station(std::vector<std::string> arguments) const {
        // The flags are put before the caller's arguments, and --log points at the fixture's log,
        // so records() reads this station's records.
        arguments.insert(arguments.begin(), {"--station", "--headless", "--log", logPath()});
        return kestrovan(arguments);
    }
};

TEST_F(StationProcessTest, OnceProgramsThreeDevicesAtOnceAndLogsThreeSuccesses) {
    // The 0x48 device on COM32 is the one whose record must name 18F26k80 with code 0x48 exactly
    // once.
    auto a = startDevice(test::suitedDevice(0xFC), 31);
    auto b = startDevice(test::suitedDevice(0x48), 32);
    auto c = startDevice(test::suitedDevice(0xFC), 33);
    auto run = station({"--once", "--port", "COM31", "--port", "COM32", "--port", "COM33"});
    EXPECT_EQ(run.wait(120s), 0) << run.standardOutput() << run.standardError();
    const auto logged = records();
    ASSERT_EQ(logged.size(), 3u) << test::fileText(logPath());
    EXPECT_EQ(countOf(logged, "\"Program OK\",\"true\""), 3u);
    for (const char* port : {"\"COM31\"", "\"COM32\"", "\"COM33\""})
        EXPECT_EQ(countOf(logged, port), 1u) << port;
    EXPECT_EQ(countOf(logged, "\"18F26k80\",\"0x48\""), 1u);
    for (const auto* device : {a.get(), b.get(), c.get()}) {
        EXPECT_TRUE(device->safetyRecord().empty());
        // More than 100 frames per device shows each was actually written, not merely polled.
        EXPECT_GT(device->status().framesReceived, 100u);
    }
    const std::string out = run.standardOutput();
    EXPECT_NE(out.find("COM32 verdict 18F26k80: Program OK (success)"), std::string::npos) << out;
    EXPECT_NE(out.find("programmed 3, failed 0"), std::string::npos) << out;
}

TEST_F(StationProcessTest, OnceExitsOneWhenAnyPortFails) {
    auto good = startDevice(test::suitedDevice(), 34);
    sim::SimConfig rejecting = test::suitedDevice();
    // The NAK fault makes this device reject Write frames, so its run ends with " CHK Error !! "
    // and exit status 1.
    rejecting.faults.nak.push_back({sim::FrameKind::Write, 0x80, 5});
    auto bad = startDevice(rejecting, 35);
    auto run = station({"--once", "--port", "COM34", "--port", "COM35"});
    EXPECT_EQ(run.wait(120s), 1) << run.standardOutput();
    const auto logged = records();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(countOf(logged, "\"COM34\""), 1u);
    // The failed run's record carries its five rejected sends.
    EXPECT_EQ(countOf(logged, "\" CHK Error !! \",\"false\","), 1u);
    for (const auto& record : logged) {
        if (record.find("CHK Error") != std::string::npos) {
            // resends, then the station name, the record id and no firmware package.
            EXPECT_TRUE(std::regex_search(
                record, std::regex(R"(,"5","[^"]*","[0-9a-f-]{36}","","","",""$)")))
                << record;
        }
    }
}

TEST_F(StationProcessTest, DeviceThatStaysIsProgrammedOnceAndOneThatReturnsAgain) {
    auto device = startDevice(test::suitedDevice(), 36);
    auto run = station({"--port", "COM36"});
    ASSERT_TRUE(eventually([&] { return records().size() == 1; })) << run.standardOutput();
    // The counters are taken after the first record, so any frame counted later would be a second
    // write to the same device.
    const auto frames = device->status().framesReceived;
    const auto polls = device->status().pollsAnswered;
    // The watch keeps asking; the device keeps answering, and nothing is written.
    ASSERT_TRUE(device->waitUntil(
        [&](const sim::SimStatus& s) { return s.pollsAnswered >= polls + 8; }, 60s));
    EXPECT_EQ(device->status().framesReceived, frames);
    EXPECT_EQ(records().size(), 1u);

    // Destroying the device takes it off COM36; a new device on the same port must then produce a
    // second record.
    device.reset();
    auto returned = startDevice(test::suitedDevice(), 36);
    ASSERT_TRUE(eventually([&] { return records().size() == 2; })) << run.standardOutput();
    EXPECT_EQ(countOf(records(), "\"Program OK\",\"true\""), 2u);
    EXPECT_GT(returned->status().framesReceived, 100u);

    // After SIGINT the exit status is 1, and the watch that was running adds no record.
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(60s), 1);
    EXPECT_EQ(records().size(), 2u) << "a watch that is stopped is no run";
}

TEST_F(StationProcessTest, KilledWorkerIsLoggedAsFailureAndItsPortReArmed) {
    sim::SimConfig slow = test::suitedDevice();
    slow.timing.flashWriteDelay = 20ms;
    auto device = startDevice(slow, 37);
    auto run = station({"--port", "COM37"});
    ASSERT_TRUE(
        device->waitUntil([](const sim::SimStatus& s) { return s.framesReceived >= 3; }, 60s));
    // The worker is the station process's only child; killing it with SIGKILL while the slowed
    // device is being written must yield a failure record and then a fresh run on the same device.
    const auto workers = childrenOf(run.pid());
    ASSERT_EQ(workers.size(), 1u);
    ::kill(workers.front(), SIGKILL);
    ASSERT_TRUE(eventually([&] { return records().size() == 2; }, 120s))
        << test::fileText(logPath());
    const auto logged = records();
    EXPECT_NE(logged[0].find("\"worker ended by signal 9\",\"false\""), std::string::npos)
        << logged[0];
    EXPECT_NE(logged[1].find("\"Program OK\",\"true\""), std::string::npos) << logged[1];
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(60s), 1);
}

TEST_F(StationProcessTest, CtrlCStopsEveryWorkerAndLogsTheirVerdicts) {
    sim::SimConfig slow = test::suitedDevice();
    slow.timing.flashWriteDelay = 20ms;
    auto busy = startDevice(slow, 38);
    sim::SimConfig deaf = test::suitedDevice();
    // With no poll bytes, COM39's device never answers, so its worker is still searching when
    // SIGINT arrives; both workers must still leave a User Abort record.
    deaf.script.front().pollBytes = {};
    auto silent = startDevice(deaf, 39);
    auto run = station({"--port", "COM38", "--port", "COM39"});
    ASSERT_TRUE(
        busy->waitUntil([](const sim::SimStatus& s) { return s.framesReceived >= 3; }, 60s));
    const auto workers = childrenOf(run.pid());
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(60s), 1) << run.standardOutput();
    EXPECT_EQ(countOf(records(), "\" User Abort !! \",\"false\""), 2u) << test::fileText(logPath());
    for (const int worker : workers)
        EXPECT_NE(::kill(worker, 0), 0) << "worker " << worker << " still runs";
    // No new frames 300 ms after exit shows nothing keeps writing the busy device once the station
    // has ended.
    const auto frames = busy->status().framesReceived;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(busy->status().framesReceived, frames);
}

TEST_F(StationProcessTest, KilledStationLeavesEveryShownVerdictInTheLogAndNoPartialLine) {
    // Two fast devices give verdicts while the slowed one on COM42 is still being written, so the
    // SIGKILL lands with some verdicts shown and one run unfinished.
    auto fast = startDevice(test::suitedDevice(0x48), 40);
    auto fast2 = startDevice(test::suitedDevice(0x48), 41);
    sim::SimConfig slow = test::suitedDevice();
    slow.timing.flashWriteDelay = 30ms;
    auto slowDevice = startDevice(slow, 42);
    auto run = station({"--port", "COM40", "--port", "COM41", "--port", "COM42"});
    ASSERT_TRUE(
        slowDevice->waitUntil([](const sim::SimStatus& s) { return s.framesReceived >= 3; }, 60s));
    const auto shownVerdicts = [&] {
        const std::string out = run.standardOutput();
        std::size_t count = 0;
        for (auto at = out.find(" verdict "); at != std::string::npos;
             at = out.find(" verdict ", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(eventually([&] { return shownVerdicts() >= 2; })) << run.standardOutput();
    const auto workers = childrenOf(run.pid());
    ASSERT_FALSE(workers.empty());
    run.signal(SIGKILL);
    run.wait(30s);
    // The workers die with their station and free its ports.
    EXPECT_TRUE(
        eventually([&] { return std::all_of(workers.begin(), workers.end(), processGone); }, 2s));
    const std::string out = run.standardOutput();
    const std::string log = test::fileText(logPath());
    ASSERT_FALSE(log.empty());
    // A final newline and 22 commas in each record, i.e. 23 fields, show that no line was left
    // half written.
    EXPECT_EQ(log.back(), '\n');
    for (const auto& record : records())
        EXPECT_EQ(std::count(record.begin(), record.end(), ','), 22) << record;
    std::istringstream lines(out);
    int shown = 0;
    // Each verdict line on standard output starts with its port name, and that port must appear in
    // exactly one record.
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" verdict ") == std::string::npos)
            continue;
        ++shown;
        const std::string port = line.substr(0, line.find(' '));
        EXPECT_EQ(countOf(records(), "\"" + port + "\""), 1u) << line;
    }
    EXPECT_GE(shown, 2);

    // A fresh once-station on the same three ports, with a log of its own, succeeds only if the
    // killed station's locks were all released.
    auto next = kestrovan({"--station", "--headless", "--once", "--port", "COM40", "--port",
                           "COM41", "--port", "COM42", "--log", logs.path() + "/next.csv"});
    EXPECT_EQ(next.wait(120s), 0) << "every port is free for a new station: "
                                  << next.standardOutput() << next.standardError();
}

TEST_F(StationProcessTest, SecondStationIsRefusedAPortTheFirstServesButNotAnother) {
    auto first = startDevice(test::suitedDevice(), 43);
    auto second = startDevice(test::suitedDevice(), 44);
    auto serving = station({"--port", "COM43"});
    ASSERT_TRUE(eventually([&] { return records().size() == 1; })) << serving.standardOutput();

    // The second station asks only for COM43, which the first one serves; it must fail with exit 1
    // without touching the device.
    auto refused = asAnotherUser(
        {"--station", "--headless", "--port", "COM43", "--log", logs.path() + "/refused.csv"});
    EXPECT_EQ(refused.wait(30s), 1);
    EXPECT_NE(refused.standardError().find("another station serves COM43"), std::string::npos)
        << refused.standardError();
    // A port the first station does not serve is still open to another station, which programs
    // COM44 and exits 0.
    auto beside = kestrovan({"--station", "--headless", "--once", "--port", "COM44", "--log",
                             logs.path() + "/beside.csv"});
    EXPECT_EQ(beside.wait(120s), 0) << beside.standardOutput() << beside.standardError();
    EXPECT_EQ(records().size(), 1u) << "the first station's device was not touched again";
    serving.signal(SIGINT);
    EXPECT_EQ(serving.wait(60s), 1);
}

TEST_F(StationProcessTest, SimulatedRunLeavesTheProductionLogUntouched) {
    // --simulate 2 with --once programs two simulated devices and must leave the state folder
    // empty.
    auto run = kestrovan({"--station", "--headless", "--simulate", "2", "--once"});
    EXPECT_EQ(run.wait(120s), 0) << run.standardOutput() << run.standardError();
    EXPECT_TRUE(std::filesystem::is_empty(logs.path())) << "a file appeared in the state folder";
    const std::string out = run.standardOutput();
    const auto at = out.find("log: ");
    ASSERT_NE(at, std::string::npos) << out;
    // The path is the text after "log: " up to the end of that line.
    const std::filesystem::path shown = out.substr(at + 5, out.find('\n', at) - at - 5);
    std::istringstream text(test::fileText(shown.string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    EXPECT_EQ(countOf(lines, "\"Program OK\",\"true\""), 2u) << shown;
    // The folder holding the simulated run's log is removed afterwards.
    std::filesystem::remove_all(shown.parent_path());
}

// One process per device: the worker program (kestrovan-worker, not kestrovan) that
// programmed a device stays on to watch it, and ends once the device has left; the next
// device gets a worker of its own.
TEST_F(StationProcessTest, WorkerThatProgrammedADeviceWatchesItUntilItLeaves) {
    auto device = startDevice(test::suitedDevice(), 81);
    auto run = station({"--port", "COM81"});
    ASSERT_TRUE(eventually([&] { return records().size() == 1; })) << run.standardOutput();
    // The worker's executable is identified through its /proc exe symlink.
    const auto programmedBy = childrenOf(run.pid());
    ASSERT_EQ(programmedBy.size(), 1u);
    EXPECT_EQ(
        std::filesystem::read_symlink("/proc/" + std::to_string(programmedBy.front()) + "/exe")
            .filename(),
        "kestrovan-worker");
    const auto polls = device->status().pollsAnswered;
    ASSERT_TRUE(device->waitUntil(
        [&](const sim::SimStatus& s) { return s.pollsAnswered >= polls + 4; }, 60s));
    // The same single child after four more polls shows the programming worker went on to watch
    // the device.
    EXPECT_EQ(childrenOf(run.pid()), programmedBy) << "the same worker watches the device";

    device.reset();
    ASSERT_TRUE(eventually([&] { return processGone(programmedBy.front()); }))
        << "the watch ends once the device has left";
    auto next = startDevice(test::suitedDevice(), 81);
    ASSERT_TRUE(eventually([&] { return records().size() == 2; })) << run.standardOutput();
    const auto nextWorkers = childrenOf(run.pid());
    ASSERT_EQ(nextWorkers.size(), 1u);
    // A different pid for the returning device shows it got a worker of its own.
    EXPECT_NE(nextWorkers.front(), programmedBy.front());
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(60s), 1);
}

// A station whose worker program is missing beside it is a broken install: it says so
// and touches no port, rather than running its workers in another program.
TEST_F(StationProcessTest, StationWithoutItsWorkerProgramRefusesBeforeTouchingAPort) {
    auto device = startDevice(test::suitedDevice(), 82);
    // A copy of kestrovan alone in the runtime folder has no kestrovan-worker beside it.
    const std::string lonely = runtime.path() + "/kestrovan";
    std::filesystem::copy_file(test::kestrovanProgram(), lonely);
    test::ChildProcess run(lonely, {"--station", "--headless", "--once", "--port", "COM82"},
                           environment());
    EXPECT_EQ(run.wait(30s), 1);
    EXPECT_NE(run.standardError().find("the station's worker program " + runtime.path() +
                                       "/kestrovan-worker is missing"),
              std::string::npos)
        << run.standardError();
    // No answered polls and no records show the refusal came before any port was opened.
    EXPECT_EQ(device->status().pollsAnswered, 0u);
    EXPECT_TRUE(records().empty());
}

// A copy of kestrovan alone in a folder of its own, with worker as its worker program.
std::string kestrovanBesideWorker(const std::string& folder, const std::string& worker) {
    // owner_all replaces the file's permissions, making the worker text executable by its owner
    // whatever its content.
    const std::string kestrovan = folder + "/kestrovan";
    std::filesystem::copy_file(test::kestrovanProgram(), kestrovan);
    std::ofstream(folder + "/kestrovan-worker") << worker;
    std::filesystem::permissions(folder + "/kestrovan-worker", std::filesystem::perms::owner_all);
    return kestrovan;
}

// Each case gives a test name, the worker file's content, and the text expected after "the
// station's worker program <path>/kestrovan-worker " on standard error.
struct ForeignWorkerCase {
    const char* name;
    std::string worker;
    const char* message;
};

class StationWorkerCheckTest : public StationProcessTest,
                               public ::testing::WithParamInterface<ForeignWorkerCase> {};

// A worker that cannot run, or that belongs to another build, would program other images
// than the station announced or fail every device: the station refuses it before any
// port is touched.
TEST_P(StationWorkerCheckTest, StationRefusesAWorkerNotOfItsBuildBeforeTouchingAPort) {
    auto device = startDevice(test::suitedDevice(), 83);
    const std::string kestrovan = kestrovanBesideWorker(runtime.path(), GetParam().worker);
    test::ChildProcess run(kestrovan, {"--station", "--headless", "--once", "--port", "COM83"},
                           environment());
    EXPECT_EQ(run.wait(30s), 1);
    EXPECT_NE(run.standardError().find("the station's worker program " + runtime.path() +
                                       "/kestrovan-worker " + GetParam().message),
              std::string::npos)
        << run.standardError();
    EXPECT_EQ(device->status().pollsAnswered, 0u);
    EXPECT_TRUE(records().empty());
}

// The cases cover text that is not a program, a script printing another program's version line, a
// script that prints nothing, and one that prints the real worker's version plus an extra line.
INSTANTIATE_TEST_SUITE_P(
    , StationWorkerCheckTest,
    ::testing::Values(
        ForeignWorkerCase{"NotAProgram", "not a program\n", "cannot be run"},
        ForeignWorkerCase{"AnotherBuild",
                          "#!/bin/sh\necho 'Updater 2.6 - HVN 1C   [ Jan  1 2026 ]'\n",
                          "belongs to another Kestrovan: it says \"Updater 2.6"},
        ForeignWorkerCase{"SaysNothing", "#!/bin/sh\nexit 0\n",
                          "cannot be run, or is not a Kestrovan worker"},
        ForeignWorkerCase{"SaysMoreThanItsVersion",
                          "#!/bin/sh\n'" + std::string(test::workerProgram()) +
                              "' --version\necho and more\n",
                          "is not a Kestrovan worker (it says more than its version)"}),
    [](const auto& info) { return info.param.name; });

// A worker that breaks after the station's check (a copy cut short by an update, a file
// quarantined) fails every start: a station asked to serve its ports once tries a few
// times, then says why on the port's row and ends.
TEST_F(StationProcessTest, OnceStationWhoseWorkerCannotStartEndsAsFailed) {
    auto device = startDevice(test::suitedDevice(), 83);
    // The worker passes the check by printing the real version, then overwrites itself with plain
    // text, so every later start fails; the station tries three times, as counted on standard
    // error, and shows the reason on COM83's row.
    const std::string kestrovan =
        kestrovanBesideWorker(runtime.path(), "#!/bin/sh\n'" + std::string(test::workerProgram()) +
                                                  "' --version\nprintf 'cut short' >\"$0\"\n");
    test::ChildProcess run(kestrovan, {"--station", "--headless", "--once", "--port", "COM83"},
                           environment());
    EXPECT_EQ(run.wait(30s), 1) << run.standardOutput();
    std::vector<std::string> said;
    std::istringstream error(run.standardError());
    for (std::string line; std::getline(error, line);)
        said.push_back(line);
    EXPECT_EQ(countOf(said, "COM83: cannot start a worker"), 3u) << run.standardError();
    EXPECT_TRUE(
        std::regex_search(run.standardOutput(), std::regex("COM83 .*cannot start a worker")))
        << run.standardOutput();
    EXPECT_EQ(device->status().pollsAnswered, 0u);
}

// A start that fails for a moment (too many processes at once) is tried again under
// --once too: here the worker file is back half a second after the station checked it.
TEST_F(StationProcessTest, OnceStationTriesAWorkerStartAgainAfterAPassingFailure) {
    auto device = startDevice(test::suitedDevice(), 84);
    const std::string good = runtime.path() + "/worker.good";
    // The wrapper hands all its arguments to the real worker program.
    std::ofstream(good) << "#!/bin/sh\nexec '" << test::workerProgram() << "' \"$@\"\n";
    std::filesystem::permissions(good, std::filesystem::perms::owner_all);
    // Like the cut-short worker, but a background job copies the good wrapper over the file after
    // half a second, so a start tried after a pause succeeds and the run ends with exit 0 and one
    // Program OK record.
    const std::string kestrovan = kestrovanBesideWorker(
        runtime.path(), "#!/bin/sh\n'" + std::string(test::workerProgram()) +
                            "' --version\nprintf 'cut short' >\"$0\"\n(sleep 0.5; cp '" + good +
                            "' \"$0\") >/dev/null 2>&1 &\n");
    test::ChildProcess run(
        kestrovan, {"--station", "--headless", "--once", "--port", "COM84", "--log", logPath()},
        environment());
    EXPECT_EQ(run.wait(60s), 0) << run.standardOutput() << run.standardError();
    ASSERT_EQ(records().size(), 1u) << run.standardError();
    EXPECT_NE(records().front().find("Program OK"), std::string::npos);
}

// Each case gives a command line, the exit status expected, and a fragment of the expected error
// message.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

class StationRefusalTest : public StationProcessTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StationRefusalTest, RefusesBeforeTouchingAnyDevice) {
    auto run = kestrovan(GetParam().arguments);
    EXPECT_EQ(run.wait(30s), GetParam().exitCode);
    EXPECT_NE(run.standardError().find(GetParam().message), std::string::npos)
        << run.standardError();
}

// Command-line errors, a duplicated port and the unknown COM250, exit with 2; a once-run naming no
// existing port and a log that cannot be created under /proc exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Inputs, StationRefusalTest,
    ::testing::Values(RefusalCase{"PortNamedTwice",
                                  {"--station", "--headless", "--port", "COM5", "--port", "COM5"},
                                  2,
                                  "named twice"},
                      RefusalCase{"UnknownPort",
                                  {"--station", "--headless", "--port", "COM250"},
                                  2,
                                  "unknown port COM250"},
                      RefusalCase{"OnceWithoutAnExistingPort",
                                  {"--station", "--headless", "--once", "--port", "COM40"},
                                  1,
                                  "none of the named ports exists"},
                      RefusalCase{"UnwritableLog",
                                  {"--station", "--headless", "--port", "COM40", "--log",
                                   "/proc/kestrovan.csv"},
                                  1,
                                  "cannot write the log /proc/kestrovan.csv"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
