/*
 * Runs kestrovan headless with --events against a simulated device on a chosen COM number,
 * collects the JSON events from its standard output and checks them. runEvents checks the fields
 * every event shares, and namesOf and statusTexts reduce the list for checks on order. The tests
 * cover a good run, a run whose write keeps getting NAKs, a device with no poll bytes, and
 * --events without --headless.
 */
#include "tests/station/station_fixture.h"

#include <algorithm>

namespace kv {
namespace {

using namespace std::chrono_literals;

class EventsTest : public test::StationFixture {
  protected:
    // The events of one run on COM<comNumber>, checked for the schema every event
    // shares: version 1, a time that never goes back, a name.
    std::vector<nlohmann::json> runEvents(int comNumber, int expectedExit) {
        auto run =
            kestrovan({"--headless", "--events", "--port", "COM" + std::to_string(comNumber)});
        // Each run gets 90 seconds, and its standard error is shown when the exit code differs.
        EXPECT_EQ(run.wait(90s), expectedExit) << run.standardError();
        const auto events = test::eventsOf(run.standardOutput());
        // Because this starts at 0, a negative first time also fails the check.
        std::int64_t last = 0;
        for (const auto& event : events) {
            EXPECT_EQ(event["v"], 1) << event;
            EXPECT_GE(event["t"].get<std::int64_t>(), last) << event;
            last = event["t"].get<std::int64_t>();
            EXPECT_TRUE(event["event"].is_string()) << event;
        }
        return events;
    }
};

std::vector<std::string> namesOf(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> names;
    for (const auto& event : events) {
        // Only a change of name starts a new entry, so progress, progress, status becomes
        // progress, status.
        if (names.empty() || names.back() != event["event"])
            names.push_back(event["event"]);
    }
    return names;
}

std::vector<std::string> statusTexts(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> texts;
    for (const auto& event : events) {
        if (event["event"] == "status")
            texts.push_back(event["text"]);
    }
    return texts;
}

TEST_F(EventsTest, GoodRunTellsEveryStepInOrder) {
    auto device = startDevice(test::suitedDevice(), 21);
    const auto events = runEvents(21, 0);
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events.front()["event"], "start");
    EXPECT_EQ(events.front()["port"], "COM21");
    EXPECT_EQ(events.front()["edition"], "HVN 1C 01.01.05.01");
    EXPECT_TRUE(events.front()["version"].is_string());

    const auto names = namesOf(events);
    // A name that is not present maps to names.size(), one past the last entry.
    const auto position = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(position("search"), position("found"));
    EXPECT_LT(position("found"), position("verdict"));
    EXPECT_EQ(names.back(), "verdict");

    const auto found = *std::find_if(events.begin(), events.end(),
                                     [](const auto& e) { return e["event"] == "found"; });
    EXPECT_EQ(found["name"], "33FJ64");
    EXPECT_EQ(found["code"], 0xFC);
    EXPECT_EQ(found["bios"], 9);
    EXPECT_EQ(found["record"], "KESTROVAN SIMULATOR");

    // The texts edition B's window shows, in its order.
    const auto texts = statusTexts(events);
    const std::vector<std::string> expected = {"Search Device",    "Found 33FJ64",
                                               "Entry in PrgMode", " Programming... ",
                                               "Fix Program",      "Program OK"};
    // Each search starts from the previous match, so these texts must appear in this order with
    // other status texts allowed between them. Once one is missing, every later one is reported
    // missing too.
    auto at = texts.begin();
    for (const auto& text : expected) {
        at = std::find(at, texts.end(), text);
        EXPECT_NE(at, texts.end()) << "missing or out of order: " << text;
    }

    // Progress: at most one event per 1 % step of the programming bar, reaching its end.
    int programmingEvents = 0;
    int total = 0;
    int lastDone = 0;
    for (const auto& event : events) {
        // Progress events whose total is 100 are left out; the rest are counted as the programming
        // bar.
        if (event["event"] == "progress" && event["total"] != 100) {
            ++programmingEvents;
            total = event["total"];
            lastDone = std::max(lastDone, event["done"].get<int>());
        }
    }
    EXPECT_GT(total, 0);
    // 101 is one event per percent from 0 through 100, and the bound allows two more.
    EXPECT_LE(programmingEvents, 101 + 2);
    // This is the integer percent of the highest done value: with total 200, done 198 passes at 99
    // and 197 fails at 98.
    EXPECT_GE(lastDone * 100 / total, 99);

    const auto& verdict = events.back();
    EXPECT_EQ(verdict["text"], "Program OK");
    EXPECT_EQ(verdict["success"], true);
    EXPECT_EQ(verdict["exit"], 0);
    EXPECT_EQ(verdict["resends"], 0);
    EXPECT_GT(verdict["duration_ms"].get<int>(), 0);
    EXPECT_EQ(verdict["image"]["column"], 6);
    EXPECT_EQ(verdict["image"]["row"], 0);
    EXPECT_EQ(verdict["image"]["bytes"], 34500);
    // A SHA-256 digest written in hex has 64 characters.
    EXPECT_EQ(verdict["image"]["sha256"].get<std::string>().size(), 64u);
}

TEST_F(EventsTest, FailingRunEndsWithTheWindowsVerdictAndItsResends) {
    sim::SimConfig config = test::suitedDevice();
    // Five NAKs for the write at 0x80 must end the run with the checksum error text, exit 1 and
    // resends 5.
    config.faults.nak.push_back({sim::FrameKind::Write, 0x80, 5});
    auto device = startDevice(config, 22);
    const auto events = runEvents(22, 1);
    ASSERT_FALSE(events.empty());
    const auto& verdict = events.back();
    EXPECT_EQ(verdict["event"], "verdict");
    EXPECT_EQ(verdict["text"], " CHK Error !! ");
    EXPECT_EQ(verdict["success"], false);
    EXPECT_EQ(verdict["exit"], 1);
    EXPECT_EQ(verdict["resends"], 5);
}

TEST_F(EventsTest, NoDeviceIsAVerdictWithoutFound) {
    sim::SimConfig config = test::suitedDevice();
    // With no poll bytes the run never reports a device, so there is no found event and the last
    // text is Device not Found.
    config.script.front().pollBytes = {};
    auto device = startDevice(config, 23);
    const auto events = runEvents(23, 1);
    const auto names = namesOf(events);
    EXPECT_EQ(std::count(names.begin(), names.end(), "found"), 0);
    EXPECT_EQ(events.back()["text"], "Device not Found");
}

TEST_F(EventsTest, EventsWithoutHeadlessIsAUsageError) {
    auto run = kestrovan({"--events"});
    // A usage error exits with 2 and writes nothing to standard output.
    EXPECT_EQ(run.wait(30s), 2);
    EXPECT_TRUE(run.standardOutput().empty());
}

} // namespace
} // namespace kv
