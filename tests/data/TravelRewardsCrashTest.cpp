// The process killed at random moments while restaurants are bought at the street door, unlocked
// with keys on the map, money heaps are taken for coupons and offline stretches are credited:
// after every restart what was paid and what was got are on disk together (paid <=> unlocked, a
// key spent <=> a restaurant unlocked, a coupon spent <=> a heap's money, offline money <=> its
// stretch's end), each credited at most once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "data/ExtraRewardTake.h"
#include "data/OfflineIncome.h"
#include "data/RestaurantUnlock.h"
#include "data/RunState.h"
#include "data/SceneKeyUnlock.h"
#include "engine/system/Random.h"
#include "support/EconomyCrashFixture.h"
#include "support/KillAtRandom.h"

namespace {

constexpr int kPrice = 10;
constexpr int kStartMoney = 1'000'000;
constexpr int kStartKeys = 12000;
// Enough for every step of every run: saves in memory are quick.
constexpr int kStartCoupons = 10'000'000;
constexpr int kHeap = 500;
constexpr int kOffline = 7;
constexpr int kStretchMinutes = 20;

int Money(const UserData& saved) {
    const int* money = saved.moneyDic()->get("scene1");
    return money ? *money : 0;
}
int Bought(const UserData& saved) { return static_cast<int>(saved.unlockSceneList()->size()) - 1; }
std::string Row(int n) { return "scene" + std::to_string(n + 1); }

// Each kind of intent done over and over, each saved as the action saves it; reports each step.
enum class Intent { DoorPurchase, KeyUnlock, HeapReward, OfflineCredit };

[[noreturn]] void Forever(Intent intent, int reportFd) {
    GameData* economy = GameData::Instance();
    for (int step = 1;; ++step) {
        bool done = false;
        switch (intent) {
            case Intent::DoorPurchase:
                done = RestaurantUnlock::Buy(Row(Bought(*UserData::inst()) + 1), RestaurantUnlock::Payment::Money,
                                             "scene1", kPrice)
                           .bought;
                break;
            case Intent::KeyUnlock:
                done = SceneKeyUnlock::Unlock(Row(Bought(*UserData::inst()) + 1)) == SceneKeyUnlock::Result::Unlocked;
                break;
            case Intent::HeapReward: done = ExtraRewardTake::TakeMoneyHeap(kHeap, true); break;
            case Intent::OfflineCredit: {
                const DateTime start = economy->OfflineTime();
                done = OfflineIncome::CreditLogin({kOffline, kStretchMinutes}, start,
                                                  *start.AddSeconds(kStretchMinutes * 60.0));
                break;
            }
        }
        if (!done || UserData::inst()->needsave()) _exit(4);
        if (write(reportFd, &step, sizeof step) != sizeof step) _exit(5);
    }
}

class TravelRewardsCrash : public EconomyCrashFixture {
protected:
    void SetUp() override {
        EconomyCrashFixture::SetUp();
        for (int n = 0; n <= kStartKeys; ++n) {
            SceneData row;
            row.name = Row(n);
            tables_->sceneDataDic.insert_or_assign(row.name, row);
        }
        GameData::Instance()->RefreshMoney(kStartMoney);
        GameData::Instance()->RefreshSceneKey(kStartKeys);
        GameData::Instance()->RefreshCoupon(kStartCoupons);
        UserData::inst()->SetNeedsave(true);
        ASSERT_TRUE(UserData::saveuserData());
        startTime_ = GameData::Instance()->OfflineTime();
    }
    // Kills the intent's child again and again and checks each restart with `check`, which
    // returns how many intents the disk holds.
    void KillRepeatedly(Intent intent, const std::function<int(const UserData&)>& check) {
        engine::Random::InitState(20261228 + static_cast<int>(intent));
        int iterations = 0;
        int done = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        for (; iterations < 80 && std::chrono::steady_clock::now() < deadline; ++iterations) {
            ASSERT_NO_FATAL_FAILURE(Restart());
            test::KillAtRandom::Outcome run;
            ASSERT_NO_FATAL_FAILURE(
                test::KillAtRandom::Run([intent](int fd) { Forever(intent, fd); }, 20'000, false, run));
            ASSERT_TRUE(WIFSIGNALED(run.status)) << "the child stopped by itself: " << run.status;
            const std::shared_ptr<UserData> saved = Saved();
            ASSERT_TRUE(saved) << "iteration " << iterations;
            const int now = check(*saved);
            if (HasFatalFailure() || HasFailure()) return;
            ASSERT_GE(now, done) << "an intent on disk was lost at iteration " << iterations;
            done = now;
        }
        EXPECT_GE(iterations, 15);
        EXPECT_GT(done, 0) << "no kill landed after an intent";
        EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    }
    DateTime startTime_;
};

TEST_F(TravelRewardsCrash, ADoorPurchaseIsPaidExactlyWhenTheRestaurantIsUnlocked) {
    KillRepeatedly(Intent::DoorPurchase, [](const UserData& saved) {
        EXPECT_EQ(Money(saved), kStartMoney - kPrice * Bought(saved)) << "paid <=> unlocked";
        EXPECT_EQ(saved.sceneKeyCount(), kStartKeys);
        return Bought(saved);
    });
}

TEST_F(TravelRewardsCrash, AKeyIsSpentExactlyWhenARestaurantIsUnlocked) {
    KillRepeatedly(Intent::KeyUnlock, [](const UserData& saved) {
        EXPECT_EQ(saved.sceneKeyCount(), kStartKeys - Bought(saved)) << "a key spent <=> a restaurant unlocked";
        EXPECT_EQ(Money(saved), kStartMoney);
        return Bought(saved);
    });
}

TEST_F(TravelRewardsCrash, AHeapIsPaidExactlyWhenItsCouponIsSpent) {
    KillRepeatedly(Intent::HeapReward, [](const UserData& saved) {
        const int taken = kStartCoupons - saved.coupon();
        EXPECT_EQ(Money(saved), kStartMoney + kHeap * taken) << "a coupon spent <=> a heap's money";
        return taken;
    });
}

TEST_F(TravelRewardsCrash, AnOfflineStretchIsCreditedWithItsEndAtMostOnce) {
    const DateTime start = startTime_;
    KillRepeatedly(Intent::OfflineCredit, [start](const UserData& saved) {
        const int stretches = OfflineIncome::MinutesBetween(start, saved.offlineTime()) / kStretchMinutes;
        EXPECT_EQ((saved.offlineTime().Ticks() - start.Ticks()) % (kStretchMinutes * 60 * DateTime::TicksPerSecond), 0);
        EXPECT_EQ(Money(saved), kStartMoney + kOffline * stretches) << "money <=> its stretch's end, once";
        return stretches;
    });
}

}  // namespace
