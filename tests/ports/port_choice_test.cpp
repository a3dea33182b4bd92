/*
 * Tests PortChoice, which writes a chosen port index into the variable it was built with and then
 * runs the port-changed action, unless the run-in-progress check reports a run; in that case the
 * choice waits until applyPendingChoice. The fixture's action records the index at the moment of
 * each call, so the tests also show the index is written before the action runs.
 */
#include "app/port_choice.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

class PortChoiceTest : public ::testing::Test {
  protected:
    PortChoiceTest() {
        choice.setPortChangedAction([this] { opened.push_back(portIndex); });
        choice.setRunInProgressCheck([this] { return running; });
    }

    std::int16_t portIndex = 2;
    bool running = false;
    std::vector<std::int16_t> opened;
    // Declared after portIndex so that the variable it writes into exists first; the constructor
    // body sets the callbacks once choice is built.
    PortChoice choice{portIndex};
};

TEST_F(PortChoiceTest, AnotherPortIsTakenAndOpenedAtOnce) {
    choice.choose(4);
    EXPECT_EQ(portIndex, 4);
    EXPECT_EQ(opened, std::vector<std::int16_t>{4});
}

TEST_F(PortChoiceTest, ThePortInUseOpensNothing) {
    choice.choose(2);
    EXPECT_EQ(portIndex, 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(PortChoiceTest, DuringARunTheChoiceWaitsForItsEnd) {
    running = true;
    choice.choose(4);
    EXPECT_EQ(portIndex, 2);
    EXPECT_TRUE(opened.empty());
    // chosenPortIndex already reports the waiting choice while the port in use stays 2.
    EXPECT_EQ(choice.chosenPortIndex(), 4);

    running = false;
    choice.applyPendingChoice();
    EXPECT_EQ(portIndex, 4);
    EXPECT_EQ(opened, std::vector<std::int16_t>{4});
    choice.applyPendingChoice();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(choice.hasPendingChoice());
}

TEST_F(PortChoiceTest, TheLastChoiceOfARunCounts) {
    running = true;
    choice.choose(4);
    choice.choose(6);
    running = false;
    choice.applyPendingChoice();
    EXPECT_EQ(opened, std::vector<std::int16_t>{6});
}

TEST_F(PortChoiceTest, ChoosingThePortOfTheRunAgainWithdrawsTheWaitingChoice) {
    running = true;
    choice.choose(4);
    choice.choose(2);
    EXPECT_FALSE(choice.hasPendingChoice());
    running = false;
    choice.applyPendingChoice();
    EXPECT_EQ(portIndex, 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(PortChoiceTest, WithoutAnActionNothingRuns) {
    // With both callbacks null the choice is applied at once, as if no run were in progress.
    choice.setPortChangedAction(nullptr);
    choice.setRunInProgressCheck(nullptr);
    choice.choose(5);
    EXPECT_EQ(portIndex, 5);
    EXPECT_TRUE(opened.empty());
}

} // namespace
} // namespace kv
