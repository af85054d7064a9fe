// The process killed at random moments while upgrades are bought: every start after it finds
// each purchase paid and levelled, or neither.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "DrawFixture.h"
#include "data/UpgradeLevels.h"
#include "engine/system/Random.h"
#include "support/KillAtRandom.h"
#include "upgrades/UpgradePurchase.h"

namespace fs = std::filesystem;

namespace {

constexpr int kIncome = 10000;

std::vector<HierarchyFoodLevel> Dishes() { return RunState::Tables()->foodLevelDic.get("scene1")->foodData; }

// The offer a dish cell would show now.
UpgradePay::Quote Offer(const std::string& dish) {
    const auto record = UpDataBase::GetUpData(dish);
    const auto rows = UpgradeLevels::Of(*record, "scene1");
    return UpgradePay::Rule(*record, rows ? &*rows : nullptr, UpgradePay::Current(false));
}

class UpgradeBuyCrash : public DrawFixture {
protected:
    void SetUp() override {
        if (fs::is_directory("/dev/shm")) {
            char pattern[] = "/dev/shm/restaurant-upgrade-XXXXXX";
            if (mkdtemp(pattern)) memoryFolder_ = pattern;
        }
        DrawFixture::SetUp();
        if (!memoryFolder_.empty()) engine::AppPaths::SetDataFolder(memoryFolder_);
        FreshSave();
    }
    void TearDown() override {
        DrawFixture::TearDown();
        std::error_code ec;
        if (!memoryFolder_.empty()) fs::remove_all(memoryFolder_, ec);
    }
    // Every dish at level 1, on disk before any kill.
    void FreshSave() {
        std::error_code ec;
        if (fs::path folder = fs::path(tbl_db::FilePath("x")).parent_path(); fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path(), ec);
        MakeStore();
        StartPlayer();
        for (const auto& dish : Dishes())
            UpDataBase::SaveUpData(std::make_shared<UpDataBase>(dish.name, EUpDataType::Food, 1, EValueType::Num, 0));
        UserData::inst()->SetNeedsave(true);
        ASSERT_TRUE(UserData::saveuserData());
    }
    fs::path memoryFolder_;
};

// As a player would: a guest pays (saved, as the auto-save would), then the cheapest dish's next
// level is bought. Reports each purchase; exits when everything is at its maximum.
[[noreturn]] void BuyForever(int reportFd) {
    GameData* economy = GameData::Instance();
    for (int bought = 0;; ++bought) {
        std::string cheapest;
        UpgradePay::Quote best;
        for (const auto& dish : Dishes()) {
            const UpgradePay::Quote quote = Offer(dish.name);
            if (quote.state == UpgradePay::State::Max) continue;
            if (cheapest.empty() || quote.price < best.price) {
                cheapest = dish.name;
                best = quote;
            }
        }
        if (cheapest.empty()) _exit(0);
        economy->RefreshMoney(kIncome);
        economy->RefreshGuestCount(1);
        UserData::inst()->SetNeedsave(true);
        if (!UserData::saveuserData()) _exit(3);
        if (!UpgradePurchase::Buy(cheapest, Offer(cheapest), false).levelled) _exit(4);
        if (UserData::inst()->needsave()) _exit(5);
        if (write(reportFd, &bought, sizeof bought) != sizeof bought) _exit(6);
    }
}

// Money on disk is every saved income less the price of every level on disk.
::testing::AssertionResult Consistent(const UserData& saved, int& purchases) {
    const UpDataMap* records = saved.upDataDic().get("scene1");
    if (!records) return ::testing::AssertionFailure() << "no records";
    long long spent = 0;
    purchases = 0;
    for (const auto& dish : Dishes()) {
        const auto* record = records->get(dish.name);
        if (!record || !*record) return ::testing::AssertionFailure() << dish.name << " lost";
        float effect = 0;
        for (int level = 2; level <= (*record)->_level; ++level) {
            spent += std::stoi(dish.levelData[static_cast<std::size_t>(level - 1)].cost);
            effect += std::stof(dish.levelData[static_cast<std::size_t>(level - 1)].effect_num);
            ++purchases;
        }
        if ((*record)->_buffData != effect)
            return ::testing::AssertionFailure()
                   << dish.name << " holds " << (*record)->_buffData << ", not " << effect;
    }
    const int* money = saved.moneyDic()->get("scene1");
    const long long expected = static_cast<long long>(kIncome) * saved.guestCount() - spent;
    if (!money || *money != expected)
        return ::testing::AssertionFailure() << "money " << (money ? *money : -1) << ", the ledger says " << expected;
    // A kill between an income and its purchase leaves the income alone, never a purchase unpaid.
    if (saved.guestCount() < purchases)
        return ::testing::AssertionFailure() << saved.guestCount() << " incomes for " << purchases << " purchases";
    return ::testing::AssertionSuccess();
}

TEST_F(UpgradeBuyCrash, AKillWhileBuyingLeavesEachPurchasePaidAndLevelledOrNeither) {
    engine::Random::InitState(20261228);
    int iterations = 0;
    int paidPending = 0;
    int lastPurchases = 0;
    // A loaded machine runs fewer kills in the time: the loop goes on past it until it has its
    // twenty kills and one between an income and its purchase.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto enough = [&] {
        return iterations >= 120 ||
               (iterations >= 20 && paidPending > 0 && std::chrono::steady_clock::now() >= deadline);
    };
    for (; !enough(); ++iterations) {
        StartPlayer();
        // Everything bought (the last run was killed after its last purchase): a fresh save.
        const auto dishes = Dishes();
        if (std::all_of(dishes.begin(), dishes.end(),
                        [](const HierarchyFoodLevel& d) { return Offer(d.name).state == UpgradePay::State::Max; })) {
            ASSERT_NO_FATAL_FAILURE(FreshSave());
        }
        test::KillAtRandom::Outcome run;
        ASSERT_NO_FATAL_FAILURE(test::KillAtRandom::Run([](int fd) { BuyForever(fd); }, 3000, true, run));
        ASSERT_TRUE(WIFSIGNALED(run.status) || (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)) << run.status;
        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << "iteration " << iterations;
        int purchases = 0;
        ASSERT_TRUE(Consistent(*saved, purchases)) << "iteration " << iterations;
        if (saved->guestCount() != purchases) ++paidPending;
        lastPurchases = purchases;
        if (WIFEXITED(run.status)) {
            ASSERT_NO_FATAL_FAILURE(FreshSave());
        }
    }
    EXPECT_GE(iterations, 20);
    EXPECT_GT(paidPending, 0) << "no kill landed between an income and its purchase";
    EXPECT_GT(lastPurchases + iterations, 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
