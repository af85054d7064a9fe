// The process killed at random moments while offline money is stored and collected: every start
// after it finds the money collected whole (moved into the restaurant's money, the offline time
// spent) or not at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "data/OfflineCollect.h"
#include "data/RunState.h"
#include "engine/system/Random.h"
#include "support/EconomyCrashFixture.h"
#include "support/KillAtRandom.h"

namespace {

constexpr int kPig = 7;
constexpr int kAway = 60;

int Money(const UserData& saved) {
    const int* money = saved.moneyDic()->get("scene1");
    return money ? *money : 0;
}

// Collects what the pig holds and fills it again, over and over, each step saved as the game
// saves it; reports each filling that is on disk.
[[noreturn]] void CollectForever(int reportFd) {
    GameData* economy = GameData::Instance();
    for (int step = 1;; ++step) {
        if (economy->SceneOfflineMoney() > 0 && (!OfflineCollect::Collect().collected || UserData::inst()->needsave()))
            _exit(4);
        economy->RefreshOfflineMoney(kPig);
        economy->RefreshOfflineTime(kAway);
        UserData::inst()->SetNeedsave(true);
        if (!UserData::saveuserData()) _exit(3);
        if (write(reportFd, &step, sizeof step) != sizeof step) _exit(5);
    }
}

using OfflineCollectCrash = EconomyCrashFixture;

TEST_F(OfflineCollectCrash, AKillLeavesTheOfflineMoneyCollectedWholeOrNotAtAll) {
    const int start = GameData::Instance()->Money();
    engine::Random::InitState(20241228);
    int iterations = 0;
    int killedWithPigFull = 0;
    int collected = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    for (; iterations < 120 && std::chrono::steady_clock::now() < deadline; ++iterations) {
        Restart();
        test::KillAtRandom::Outcome run;
        ASSERT_NO_FATAL_FAILURE(test::KillAtRandom::Run([](int reportFd) { CollectForever(reportFd); }, 20'000, false, run));
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "the child stopped by itself: " << run.status;

        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << "iteration " << iterations;
        const int pig = saved->sceneOfflineMoney();
        ASSERT_TRUE(pig == 0 || pig == kPig) << "offline money " << pig << " at iteration " << iterations;
        ASSERT_EQ(saved->sceneOfflineTime(), pig == 0 ? 0 : kAway) << "the time goes with the money";
        ASSERT_EQ((Money(*saved) + pig - start) % kPig, 0) << "money " << Money(*saved);
        killedWithPigFull += pig == kPig ? 1 : 0;
        collected = (Money(*saved) - start) / kPig;
    }
    EXPECT_GE(iterations, 20);
    EXPECT_GT(collected, 0);
    EXPECT_GT(killedWithPigFull, 0) << "no kill landed between filling the pig and collecting it";
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
