// The process killed at random moments while a developer grants money over and over: every
// start after it finds a whole number of grants on disk, each one saved whole or not at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "data/DeveloperGrant.h"
#include "data/RunState.h"
#include "engine/system/Random.h"
#include "support/EconomyCrashFixture.h"
#include "support/KillAtRandom.h"

namespace {

constexpr int kGrant = 13;

int Money(const UserData& saved) {
    const int* money = saved.moneyDic()->get("scene1");
    return money ? *money : 0;
}

// Grants money and diamonds, one action after the other; reports each finished pair.
[[noreturn]] void GrantForever(int reportFd) {
    for (int step = 1;; ++step) {
        if (!DeveloperGrant::Grant(DeveloperGrant::Kind::Money, "13").granted) _exit(3);
        if (!DeveloperGrant::Grant(DeveloperGrant::Kind::Diamonds, "13").granted) _exit(3);
        if (UserData::inst()->needsave()) _exit(4);
        if (write(reportFd, &step, sizeof step) != sizeof step) _exit(5);
    }
}

using DeveloperGrantCrash = EconomyCrashFixture;

TEST_F(DeveloperGrantCrash, AKillLeavesEveryGrantSavedWholeOrNotAtAll) {
    const int startMoney = GameData::Instance()->Money();
    const int startDiamonds = GameData::Instance()->_diamond;
    engine::Random::InitState(20261228);
    int iterations = 0;
    int between = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int gap = 0;
    for (; iterations < 120 && std::chrono::steady_clock::now() < deadline; ++iterations) {
        Restart();
        test::KillAtRandom::Outcome run;
        ASSERT_NO_FATAL_FAILURE(
            test::KillAtRandom::Run([](int reportFd) { GrantForever(reportFd); }, 20'000, false, run));
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "the child stopped by itself: " << run.status;
        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << "iteration " << iterations;
        const int money = Money(*saved) - startMoney;
        const int diamonds = saved->diamond() - startDiamonds;
        ASSERT_EQ(money % kGrant, 0) << "money " << money << " at iteration " << iterations;
        ASSERT_EQ(diamonds % kGrant, 0) << "diamonds " << diamonds;
        // Money is granted first: a kill between the two leaves money one grant further ahead.
        ASSERT_TRUE(money - diamonds == gap || money - diamonds == gap + kGrant) << money << " / " << diamonds;
        between += money - diamonds != gap ? 1 : 0;
        gap = money - diamonds;
    }
    EXPECT_GE(iterations, 20);
    EXPECT_GT(between, 0) << "no kill landed between the two grants";
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
