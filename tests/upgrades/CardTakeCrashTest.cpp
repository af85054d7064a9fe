// The process killed at random moments while taking cards: every start after it finds each card
// taken whole (drawn mark and its change) or not at all, and draws are never half taken.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "DrawFixture.h"
#include "devtools/UIEditorTool.h"
#include "engine/system/Random.h"
#include "support/KillAtRandom.h"
#include "upgrades/CardEffects.h"

namespace fs = std::filesystem;

namespace {

// Every table card but the first five pieces, in table order: three per draw.
std::vector<Card> Sequence() {
    std::vector<Card> cards;
    for (const Card& card : Common::GetSceneCardList())
        if (card.LEVEL != "0") cards.push_back(card);
    return cards;
}

class CardTakeCrash : public DrawFixture {
protected:
    void SetUp() override {
        if (fs::is_directory("/dev/shm")) {
            char pattern[] = "/dev/shm/restaurant-take-XXXXXX";
            if (mkdtemp(pattern)) memoryFolder_ = pattern;
        }
        DrawFixture::SetUp();
        if (!memoryFolder_.empty()) {
            engine::AppPaths::SetDataFolder(memoryFolder_);
            MakeStore();
            StartPlayer();
            // The new start's state is on disk before any kill.
            UserData::inst()->SetNeedsave(true);
            ASSERT_TRUE(UserData::saveuserData());
        }
    }
    void TearDown() override {
        DrawFixture::TearDown();
        std::error_code ec;
        if (!memoryFolder_.empty()) fs::remove_all(memoryFolder_, ec);
    }
    // Begins again on a fresh save, on disk before any kill.
    void FreshSave() {
        for (const auto& entry : fs::directory_iterator(fs::path(tbl_db::FilePath("x")).parent_path()))
            fs::remove_all(entry.path());
        MakeStore();
        StartPlayer();
        UserData::inst()->SetNeedsave(true);
        ASSERT_TRUE(UserData::saveuserData());
    }
    fs::path memoryFolder_;
};

// Starts from the saved state and takes draw after draw as the screen does: the opening is saved,
// then the three cards are taken. Reports each finished draw; never returns.
[[noreturn]] void TakeForever(const std::vector<Card>& sequence, int reportFd) {
    for (;;) {
        const int drawn = GameData::Instance()->CardNum();
        const std::size_t next = static_cast<std::size_t>(drawn);
        if (next + 3 > sequence.size()) _exit(0);
        UserData::inst()->SetLaunchDrawCard(true);
        if (!UserData::saveuserData()) _exit(3);
        CardEffects::Take({sequence[next], sequence[next + 1], sequence[next + 2]});
        if (UserData::inst()->needsave()) _exit(4);
        const int done = GameData::Instance()->CardNum();
        if (write(reportFd, &done, sizeof done) != sizeof done) _exit(5);
    }
}

// What the saved state must show of each card: taken exactly when it is drawn.
::testing::AssertionResult Consistent(const UserData& saved, const std::vector<Card>& sequence, int& drawnCount) {
    const auto* drawnList = saved.unlockCardDic()->get("scene1");
    const std::vector<int> drawn = drawnList ? *drawnList : std::vector<int>();
    drawnCount = static_cast<int>(drawn.size());
    if (drawnCount % 3 != 0) return ::testing::AssertionFailure() << drawnCount << " cards drawn: a draw half taken";
    const UpDataMap* records = saved.upDataDic().get("scene1");
    const BuffMap* buffs = saved.buffDataDic().get("scene1");
    const auto* owned = saved.purchasedFurnitureDic()->get("scene1");
    int diamonds = UserData().diamond();
    std::map<std::string, float> buffSums;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const Card& card = sequence[i];
        const int id = std::stoi(card.id);
        const bool isDrawn = std::find(drawn.begin(), drawn.end(), id) != drawn.end();
        if (isDrawn != (static_cast<int>(i) < drawnCount))
            return ::testing::AssertionFailure() << "card " << card.id << " drawn out of order";
        const bool record = records && records->contains(card.name);
        if (card.type == "1") {
            const bool own = owned && std::find(owned->begin(), owned->end(), id) != owned->end();
            if (own != isDrawn || record != isDrawn)
                return ::testing::AssertionFailure()
                       << "furniture " << card.id << " drawn " << isDrawn << " owned " << own << " record " << record;
        } else if ((card.type == "2" || card.type == "3") && record != isDrawn) {
            // A name may come twice (Cook1 and Cook2 differ; dishes are unique).
            return ::testing::AssertionFailure() << "card " << card.id << " drawn " << isDrawn << " record " << record;
        }
        if (!isDrawn) continue;
        if (card.type == "4" && card.name.find("diamond") != std::string::npos) diamonds += std::stoi(card.num);
        if (card.type == "5" || (card.type == "6" && card.name != "advertising" && card.name != "sceneKey"))
            buffSums[card.name] += std::stof(card.num);
    }
    if (saved.diamond() != diamonds)
        return ::testing::AssertionFailure() << "diamonds " << saved.diamond() << ", the drawn cards give " << diamonds;
    for (const auto& [name, sum] : buffSums) {
        const auto* buff = buffs ? buffs->get(name) : nullptr;
        if (!buff || (*buff)->_buffData != sum)
            return ::testing::AssertionFailure() << "buff " << name << " is not the sum " << sum;
    }
    if (!saved.launchDrawCard() && drawnCount == 0 && saved.drawCard() < 0) return ::testing::AssertionFailure();
    return ::testing::AssertionSuccess();
}

TEST_F(CardTakeCrash, AKillWhileTakingCardsLeavesEachCardWholeOrUntaken) {
    const std::vector<Card> sequence = Sequence();
    ASSERT_GE(sequence.size(), 60u);
    // How long one draw takes here sets the window of the kill.
    const auto timed = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        UserData::inst()->SetLaunchDrawCard(true);
        ASSERT_TRUE(UserData::saveuserData());
        CardEffects::Take({sequence[3 * i], sequence[3 * i + 1], sequence[3 * i + 2]});
    }
    const auto perDraw =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed) / 3;
    const int longestWait = static_cast<int>(std::min<std::int64_t>(4 * perDraw.count() + 500, 100'000));

    engine::Random::InitState(20241228);
    int iterations = 0;
    int killedMidway = 0;
    // The most any run left taken: a last run killed right after a fresh save holds none.
    int mostDrawn = 0;
    // A loaded machine runs fewer kills in the time and may time them before the work: the loop
    // goes on past the time until it has its thirty kills and one between an opening and its take.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    const auto enough = [&] {
        if (iterations >= 600) return true;
        if (killedMidway == 0) return false;
        return iterations >= 150 || (iterations >= 30 && std::chrono::steady_clock::now() >= deadline);
    };
    for (; !enough(); ++iterations) {
        // A new start on what is on disk.
        StartPlayer();
        // All taken: begin again on a fresh save.
        if (GameData::Instance()->CardNum() + 3 > static_cast<int>(sequence.size())) {
            ASSERT_NO_FATAL_FAILURE(FreshSave());
        }
        test::KillAtRandom::Outcome run;
        ASSERT_NO_FATAL_FAILURE(
            test::KillAtRandom::Run([&](int reportFd) { TakeForever(sequence, reportFd); }, longestWait, false, run));
        const int reported = run.lastReport;
        const int status = run.status;
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << "iteration " << iterations;
        int drawn = 0;
        ASSERT_TRUE(Consistent(*saved, sequence, drawn)) << "iteration " << iterations;
        // The last reported draw is on disk; at most the one after it too.
        if (reported >= 0) {
            ASSERT_TRUE(drawn == reported || drawn == reported + 3) << drawn << " vs reported " << reported;
        }
        if (saved->launchDrawCard()) ++killedMidway;
        mostDrawn = std::max(mostDrawn, drawn);
    }
    EXPECT_GE(iterations, 30);
    EXPECT_GT(killedMidway, 0) << "no kill landed between an opening and its take";
    EXPECT_GT(mostDrawn, 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

// The test panel grants three undrawn cards at a time, each grant one save; it also places the
// furniture at once. Reports the cards drawn after each grant; exits when none is left.
[[noreturn]] void GrantForever(int reportFd) {
    for (;;) {
        if (UIEditorTool::UndrawnCards().empty()) _exit(0);
        if (UIEditorTool::GrantUndrawn("3").outcomes.empty()) _exit(3);
        if (UserData::inst()->needsave()) _exit(4);
        const int done = GameData::Instance()->CardNum();
        if (write(reportFd, &done, sizeof done) != sizeof done) _exit(5);
    }
}

// Each card of the table is granted whole (drawn, and a piece of furniture obtained, placed and
// recorded) or not at all, three at a time.
::testing::AssertionResult GrantedWhole(const UserData& saved, int& drawnCount) {
    const auto* drawnList = saved.unlockCardDic()->get("scene1");
    const std::vector<int> drawn = drawnList ? *drawnList : std::vector<int>();
    drawnCount = static_cast<int>(drawn.size());
    const int cards = static_cast<int>(Common::GetSceneCardList().size());
    if (drawnCount % 3 != 0 && drawnCount != cards) return ::testing::AssertionFailure() << drawnCount << " drawn";
    const UpDataMap* records = saved.upDataDic().get("scene1");
    const auto* owned = saved.purchasedFurnitureDic()->get("scene1");
    const auto* placed = saved.unlockFurnitureDic()->get("scene1");
    const auto holds = [](const std::vector<int>* list, int id) {
        return list && std::find(list->begin(), list->end(), id) != list->end();
    };
    for (const Card& card : Common::GetSceneCardList()) {
        if (card.type != "1") continue;
        const int id = std::stoi(card.id);
        const bool isDrawn = holds(&drawn, id);
        const bool record = records && records->contains(card.name);
        if (holds(owned, id) != isDrawn || holds(placed, id) != isDrawn || record != isDrawn)
            return ::testing::AssertionFailure() << "furniture " << card.id << " drawn " << isDrawn << " owned "
                                                 << holds(owned, id) << " placed " << holds(placed, id);
    }
    return ::testing::AssertionSuccess();
}

TEST_F(CardTakeCrash, AKillWhileThePanelGrantsCardsLeavesEachCardWholeOrUngranted) {
    engine::Random::InitState(20261228);
    int iterations = 0;
    int granted = 0;
    // A loaded machine runs fewer kills in the time: the loop goes on past it until it has its
    // twenty kills and a granted card.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    const auto enough = [&] {
        return iterations >= 100 || (iterations >= 20 && granted > 0 && std::chrono::steady_clock::now() >= deadline);
    };
    for (; !enough(); ++iterations) {
        StartPlayer();
        if (UIEditorTool::UndrawnCards().empty()) {
            ASSERT_NO_FATAL_FAILURE(FreshSave());
        }
        test::KillAtRandom::Outcome run;
        ASSERT_NO_FATAL_FAILURE(
            test::KillAtRandom::Run([](int reportFd) { GrantForever(reportFd); }, 20'000, false, run));
        ASSERT_TRUE(WIFSIGNALED(run.status) || (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)) << run.status;
        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << "iteration " << iterations;
        int drawn = 0;
        ASSERT_TRUE(GrantedWhole(*saved, drawn)) << "iteration " << iterations;
        if (run.lastReport >= 0) {
            ASSERT_GE(drawn, run.lastReport) << "a reported grant is on disk";
        }
        granted = std::max(granted, drawn);
    }
    EXPECT_GE(iterations, 20);
    EXPECT_GT(granted, 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
