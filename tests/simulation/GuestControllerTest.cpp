// Seating: which seats guests may use, and guests brought in one per free seat, 4 s apart, never
// more than one beyond the seat count.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "GuestFixture.h"

namespace {

using Seating = GuestFixture;

std::vector<int> Ids(const std::vector<engine::Handle<FurnitureTarget>>& slots) {
    std::vector<int> ids;
    for (const auto& s : slots) ids.push_back(s ? s->_id : -1);
    return ids;
}

TEST_F(Seating, PairsEachTableWithTheSeatsItsCardBinds) {
    GuestController* gc = GuestController::Instance();
    std::vector<Card> cards = FurnitureCards();
    cards.push_back(MakeCard("7", "Muzhuo1", "8,x,9"));  // a field that is no id is skipped
    cards.push_back(MakeCard("1", "Zhuozi2", "11"));     // a repeated table id keeps its first card
    gc->GetTableChairPair(cards);

    ASSERT_EQ(gc->_tableChairDic.size(), 3u);
    EXPECT_EQ(gc->_tableChairDic.at(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(gc->_tableChairDic.at(4), (std::vector<int>{5}));
    EXPECT_EQ(gc->_tableChairDic.at(7), (std::vector<int>{8, 9}));
    EXPECT_EQ(gc->_totalTableId, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(gc->_totalChairId, (std::vector<int>{2, 3, 5, 8, 9}));

    // Pairing again starts over.
    gc->GetTableChairPair(FurnitureCards());
    EXPECT_EQ(gc->_totalTableId, (std::vector<int>{1, 4}));
}

TEST_F(Seating, OnlySeatsOfPlacedTablesAreUsable) {
    // Seat 5 is placed, its table 4 is not; the sofa is no seat.
    Slot(1, "Zhuozi1", {0, 0, 0}, false);
    Slot(2, "Yizi1", {-1, 0, 0}, true);
    FurnitureTarget* table4 = Slot(4, "Chaji1", {4, 0, 0}, false);
    FurnitureTarget* seat5 = Slot(5, "Yizi3", {5, 0, 0}, true);
    Slot(3, "S1_Yizi01", {1, 0, 0}, true);
    Slot(6, "Sofa", {8, 0, 0}, false);
    GuestController* gc = GuestController::Instance();
    gc->Init();
    const std::vector<int> unlocked = {5, 3, 1, 2, 6};
    gc->RefreshUnlockChair(&unlocked, house_->_furnitureList);

    EXPECT_EQ(gc->_unlockTableIdList, (std::vector<int>{1}));
    EXPECT_EQ(gc->_unlockChairIdList, (std::vector<int>{3, 2}));
    EXPECT_EQ(Ids(gc->_unlockChairList), (std::vector<int>{2, 3})) << "slots in scene order";
    EXPECT_EQ(Ids(gc->_unlockTableList), (std::vector<int>{1}));
    for (const auto& seat : gc->_unlockChairList) EXPECT_NE(seat->gameObject()->GetComponent<Chair>(), nullptr);
    EXPECT_EQ(seat5->gameObject()->GetComponent<Chair>(), nullptr);

    // A seat placed before its table waits for it; the table makes it usable at once.
    gc->AddChair(seat5);
    EXPECT_EQ(Ids(gc->_unlockChairList), (std::vector<int>{2, 3}));
    gc->AddTable(table4);
    EXPECT_EQ(Ids(gc->_unlockChairList), (std::vector<int>{2, 3, 5}));
    EXPECT_NE(seat5->gameObject()->GetComponent<Chair>(), nullptr);
    gc->AddTable(table4);
    gc->AddChair(seat5);
    EXPECT_EQ(gc->_unlockChairList.size(), 3u) << "placing twice adds nothing";

    // The saved lists are only read again when the restaurant opens.
    EXPECT_EQ(gc->_unlockChairIdList, (std::vector<int>{3, 2}));

    // No saved list: nothing changes.
    gc->ClearGuestCtrlCache();
    gc->RefreshUnlockChair(nullptr, house_->_furnitureList);
    EXPECT_TRUE(gc->_unlockChairList.empty());
}

// The time of each guest's arrival in the scene list over `seconds`.
std::vector<float> CreationTimes(GuestController* gc, float seconds, const std::function<void()>& step) {
    std::vector<float> times;
    std::size_t seen = gc->_sceneGuestList.size();
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
        step();
        if (gc->_sceneGuestList.size() > seen) {
            seen = gc->_sceneGuestList.size();
            times.push_back(engine::Time::time());
        }
    }
    return times;
}

TEST_F(Seating, FreeSeatsFillFourSecondsApart) {
    GuestController* gc = SeatAll();
    engine_->RunFrames(3);
    const float t = engine::Time::time();
    gc->GenerateGuest();
    ASSERT_EQ(gc->_sceneGuestList.size(), 1u) << "the first guest comes at once";
    EXPECT_FLOAT_EQ(gc->_lastGuestTime, t + 8.0f) << "the last scheduled guest";
    const std::vector<float> later = CreationTimes(gc, 10.0f, [&] { engine_->Step(); });
    ASSERT_EQ(later.size(), 2u);
    const float frame = 1.0f / 60.0f;
    EXPECT_NEAR(later[0], t + 4.0f, 2 * frame);
    EXPECT_NEAR(later[1], t + 8.0f, 2 * frame);

    // Every guest holds its own seat.
    std::vector<const Guest*> seated;
    for (const auto& seat : gc->_unlockChairList) seated.push_back(seat->gameObject()->GetComponent<Chair>()->_curGuest.Get());
    for (const auto& g : gc->_sceneGuestList) EXPECT_NE(std::find(seated.begin(), seated.end(), g.Get()), seated.end());

    // Redundant calls while guests are on their way create no extra guest.
    gc->GenerateGuest();
    StepSeconds(5.0f);
    EXPECT_EQ(gc->_sceneGuestList.size(), 3u);
}

TEST_F(Seating, ACallOneSecondAfterTheLastGuestWaitsThreeMore) {
    GuestController* gc = SeatAll({1, 2});
    engine_->RunFrames(3);
    const float now = engine::Time::time();
    gc->_lastGuestTime = now - 1.0f;
    gc->GenerateGuest();
    EXPECT_TRUE(gc->_sceneGuestList.empty());
    EXPECT_FLOAT_EQ(gc->_lastGuestTime, now + 3.0f);
    const std::vector<float> times = CreationTimes(gc, 4.0f, [&] { engine_->Step(); });
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], now + 3.0f, 2.0f / 60.0f);
}

TEST_F(Seating, NoGuestsWhileTheHudIsHidden) {
    GuestController* gc = SeatAll();
    hudShown_ = false;
    gc->GenerateGuest();
    StepSeconds(1.0f);
    EXPECT_TRUE(gc->_sceneGuestList.empty());
}

TEST_F(Seating, TheSceneHoldsAtMostOneGuestBeyondTheSeats) {
    GuestController* gc = SeatAll();  // three usable seats
    engine_->RunFrames(3);
    // Four earlier guests still in the scene (queueing, walking out).
    std::vector<Guest*> earlier;
    for (int i = 0; i < 4; ++i) {
        Guest* g = engine::SceneObject::Create("Earlier")->AddComponent<Guest>();
        earlier.push_back(g);
        gc->_sceneGuestList.emplace_back(g);
    }
    gc->GenerateGuest();
    StepSeconds(9.0f);
    EXPECT_EQ(gc->_sceneGuestList.size(), 4u);

    // One leaves: one guest comes, and the creations scheduled after it find the scene full.
    std::erase(gc->_sceneGuestList, engine::Handle<Guest>(earlier[0]));
    gc->GenerateGuest();
    EXPECT_EQ(gc->_sceneGuestList.size(), 4u);
    StepSeconds(9.0f);
    EXPECT_EQ(gc->_sceneGuestList.size(), 4u);

    // Three seats, three guests: one more may still come.
    std::erase(gc->_sceneGuestList, engine::Handle<Guest>(earlier[1]));
    std::erase(gc->_sceneGuestList, engine::Handle<Guest>(earlier[2]));
    gc->GenerateGuest();
    StepSeconds(9.0f);
    EXPECT_EQ(gc->_sceneGuestList.size(), 4u);
}

TEST_F(Seating, ACreationForASeatThatLeftTheRestaurantDoesNothing) {
    GuestController* gc = SeatAll({1, 2});
    engine_->RunFrames(3);
    gc->_lastGuestTime = engine::Time::time() - 1.0f;
    gc->GenerateGuest();
    gc->ClearGuestCtrlCache();  // the restaurant was left before the guest came
    StepSeconds(4.0f);
    EXPECT_TRUE(gc->_sceneGuestList.empty());
}

}  // namespace
