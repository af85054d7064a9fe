// The checkout line: slots along the station's polyline, joining behind the last guest, moving
// up, paying the head, and what happens when the line is full.
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "GuestFixture.h"
#include "simulation/NPCManager.h"

namespace {

class CheckoutLine : public GuestFixture {
protected:
    void SetUp() override {
        GuestFixture::SetUp();
        Record("Steak", EUpDataType::Food, 1, 5.0f);  // 15 a dish
        hud_.cashierCount = [this](bool add, EGender) { avatars_ += add ? 1 : -1; };
    }

    // A checkout station at the origin facing +z, its line through the given points.
    CheckOutManager* Station(const std::vector<glm::vec3>& line) {
        engine::SceneObject* station = engine::SceneObject::Create("CheckOutStation");
        engine::SceneObject::Create("Sprite", station);
        engine::SceneObject* points = engine::SceneObject::Create("Points", station);
        for (const glm::vec3& p : line) engine::SceneObject::Create("Point", points)->transform()->SetPosition(p);
        auto* manager = station->AddComponent<CheckOutManager>();
        manager->Init();
        return manager;
    }

    // A guest who has eaten Steak and stands up.
    Guest* Eaten(glm::vec3 at = {0.0f, 0.0f, 5.0f}) {
        Guest* g = NewGuest();
        g->_isActive = true;
        g->_foodType = EFoodType::Steak;
        g->transform()->SetPosition(at);
        GuestController::Instance()->_sceneGuestList.emplace_back(g);
        return g;
    }

    int SlotOf(CheckOutManager* m, const Guest* g) const {
        for (std::size_t i = 0; i < m->_guestPoint.size(); ++i)
            if (m->_guestPoint[i].guest.Get() == g) return static_cast<int>(i);
        return -1;
    }

    int avatars_ = 0;
};

TEST_F(CheckoutLine, SlotsLieEveryFourTenthsAlongEachSegment) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> line;
        std::vector<glm::vec3> slots;
    };
    const Case cases[] = {
        {"2.1 units", {{0, 0, 0}, {0, 0, 2.1f}}, {{0, 0, 0.4f}, {0, 0, 0.8f}, {0, 0, 1.2f}, {0, 0, 1.6f}, {0, 0, 2.0f}}},
        {"1.9 units", {{0, 0, 0}, {0, 0, 1.9f}}, {{0, 0, 0.4f}, {0, 0, 0.8f}, {0, 0, 1.2f}, {0, 0, 1.6f}}},
        {"1.0 then 0.5", {{0, 0, 0}, {0, 0, 1.0f}, {0.5f, 0, 1.0f}}, {{0, 0, 0.4f}, {0, 0, 0.8f}, {0.4f, 0, 1.0f}}},
        {"a segment shorter than a slot", {{0, 0, 0}, {0, 0, 0.3f}}, {}},
        {"one point", {{0, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckOutManager* m = Station(c.line);
        ASSERT_EQ(m->_guestPoint.size(), c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_NEAR(glm::distance(m->_guestPoint[i].position, c.slots[i]), 0.0f, 1e-5f) << i;
            EXPECT_FALSE(m->_guestPoint[i].guest);
        }
        engine::SceneObject::DestroyImmediate(m->gameObject());
    }
}

TEST_F(CheckoutLine, SetUpShowsTheStationAndHidesItsMarker) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2}});
    EXPECT_TRUE(m->gameObject()->activeSelf());
    EXPECT_FALSE(m->gameObject()->FindChild("Sprite")->activeSelf());
    EXPECT_EQ(m->_queueDirList.size(), 2u);
}

TEST_F(CheckoutLine, AJoiningGuestLinesUpBehindTheLastOne) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});  // 5 slots
    Guest* a = Eaten();
    Guest* b = Eaten();
    m->_guestPoint[0].guest = a;
    m->_guestPoint[2].guest = b;
    m->_guestQueue = {a, b};
    Guest* c = Eaten();
    m->GuestEnqueue(c);
    EXPECT_EQ(SlotOf(m, c), 3);
    EXPECT_EQ(m->_guestQueue.back().Get(), c);
    EXPECT_EQ(c->_curTarget, Guest::EAITarget::QueuePos);
    EXPECT_EQ(c->_targetPos, m->_guestPoint[3].position);
}

// The slot behind the last guest may not exist: the guest takes the first free one.
TEST_F(CheckoutLine, BehindALastSlotTakenTheGuestTakesTheFirstFreeOne) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 1.7f}});  // 4 slots
    Guest* a = Eaten();
    Guest* b = Eaten();
    m->_guestPoint[0].guest = a;
    m->_guestPoint[3].guest = b;
    m->_guestQueue = {a, b};
    Guest* c = Eaten();
    m->GuestEnqueue(c);
    EXPECT_EQ(SlotOf(m, c), 1);
    EXPECT_EQ(m->_guestQueue.size(), 3u);
}

TEST_F(CheckoutLine, ArrivalsMoveUpAndCheckoutsMoveTheLineUp) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});
    Guest* g[3] = {Eaten(), Eaten(), Eaten()};
    for (Guest* guest : g) m->GuestEnqueue(guest);
    EXPECT_FALSE(m->CheckOutReady()) << "the head has not arrived yet";
    ASSERT_TRUE(StepUntil([&] { return g[2]->_isArrivedCheckOut; }, 1.0f));
    EXPECT_TRUE(m->CheckOutReady());
    EXPECT_EQ(avatars_, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SlotOf(m, g[i]), i);
    // Facing away from the counter's forward (+z).
    EXPECT_NEAR(glm::distance(g[0]->transform()->forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f);

    const int money = GameData::Instance()->Money();
    m->GuestDequeue();
    EXPECT_EQ(m->_firstGuest.Get(), g[0]);
    EXPECT_EQ(GameData::Instance()->Money(), money + 15);
    EXPECT_EQ(g[0]->_curTarget, Guest::EAITarget::ExitPos);
    EXPECT_EQ(avatars_, 2);
    EXPECT_EQ(SlotOf(m, g[1]), 0);
    EXPECT_EQ(SlotOf(m, g[2]), 1);
    // 0.4 / 2.5 = 0.16 s, whatever the distance.
    StepSeconds(0.1f);
    EXPECT_GT(glm::distance(g[1]->transform()->position(), m->_guestPoint[0].position), 0.01f);
    StepSeconds(0.1f);
    EXPECT_NEAR(glm::distance(g[1]->transform()->position(), m->_guestPoint[0].position), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(g[2]->transform()->position(), m->_guestPoint[1].position), 0.0f, 1e-4f);

    // The first guest walks out and goes back to the pool.
    ASSERT_TRUE(StepUntil([&] { return !g[0]->_isActive; }, 1.0f));
    EXPECT_FALSE(g[0]->gameObject()->activeSelf());
    EXPECT_EQ(GuestController::Instance()->_sceneGuestList.size(), 2u);
}

TEST_F(CheckoutLine, AnArrivingGuestWalksOnToTheFrontmostFreeSlot) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});
    Guest* a = Eaten();
    Guest* b = Eaten();
    m->GuestEnqueue(a);
    ASSERT_TRUE(StepUntil([&] { return a->_isArrivedCheckOut; }, 1.0f));
    // a's place ahead frees up while b is still on its way to the slot behind.
    m->GuestEnqueue(b);
    EXPECT_EQ(SlotOf(m, b), 1);
    m->_guestPoint[0].guest.Reset();
    m->_guestQueue.pop_front();
    ASSERT_TRUE(StepUntil([&] { return b->_isArrivedCheckOut; }, 1.0f));
    EXPECT_EQ(SlotOf(m, b), 0);
    // 0.4 units at 0.8 s a unit.
    StepSeconds(0.25f);
    EXPECT_GT(glm::distance(b->transform()->position(), m->_guestPoint[0].position), 0.005f);
    StepSeconds(0.1f);
    EXPECT_NEAR(glm::distance(b->transform()->position(), m->_guestPoint[0].position), 0.0f, 1e-4f);
}

TEST_F(CheckoutLine, TheHeadPaysWhoeverTheCashierAttended) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});
    Guest* a = Eaten();
    Guest* b = Eaten();
    m->GuestEnqueue(a);
    m->GuestEnqueue(b);
    ASSERT_TRUE(StepUntil([&] { return b->_isArrivedCheckOut; }, 1.0f));
    NPCBase* cashier = engine::SceneObject::Create("Cashier")->AddComponent<NPCBase>();
    NPCManager::Instance()->_sceneCashiers.emplace_back(cashier);
    cashier->_curGuest = a;
    a->_isCheckOut = true;
    EXPECT_EQ(m->HasWaitGuest(), b) << "a is being attended";
    cashier->_curGuest = b;
    b->_isCheckOut = true;
    m->GuestDequeue();
    EXPECT_EQ(m->_firstGuest.Get(), a);
    EXPECT_EQ(a->_curTarget, Guest::EAITarget::ExitPos);
    EXPECT_EQ(m->_guestQueue.front().Get(), b);
}

TEST_F(CheckoutLine, AnEmptyLineHasNothingToPay) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});
    m->GuestDequeue();
    EXPECT_FALSE(m->CheckOutReady());
    EXPECT_EQ(m->HasWaitGuest(), nullptr);
    EXPECT_EQ(avatars_, 0);
}

// A full line keeps those who stand up waiting, in order, and seats them as slots free up; the
// seats they left fill again meanwhile.
TEST_F(CheckoutLine, GuestsWaitForAFreeSlotInTheOrderTheyStoodUp) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 0.9f}});  // 2 slots
    Guest* a = Eaten();
    Guest* b = Eaten();
    Guest* c = Eaten();
    Guest* d = Eaten();
    for (Guest* g : {a, b, c, d}) m->GuestEnqueue(g);
    EXPECT_EQ(m->_guestQueue.size(), 2u);
    ASSERT_EQ(m->_waitingGuests.size(), 2u);
    EXPECT_EQ(m->_waitingGuests.front().Get(), c);
    EXPECT_EQ(c->_curTarget, Guest::EAITarget::None) << "no slot, no walk";
    m->GuestEnqueue(c);
    EXPECT_EQ(m->_waitingGuests.size(), 2u) << "joining twice changes nothing";
    ASSERT_TRUE(StepUntil([&] { return b->_isArrivedCheckOut; }, 1.0f));

    m->GuestDequeue();
    EXPECT_EQ(SlotOf(m, b), 0);
    EXPECT_EQ(SlotOf(m, c), 1);
    EXPECT_EQ(c->_curTarget, Guest::EAITarget::QueuePos);
    EXPECT_EQ(m->_waitingGuests.front().Get(), d);
    ASSERT_TRUE(StepUntil([&] { return c->_isArrivedCheckOut; }, 1.0f));
    m->GuestDequeue();
    m->GuestDequeue();
    EXPECT_EQ(m->_guestQueue.size(), 1u);
    EXPECT_EQ(m->_guestQueue.front().Get(), d);
    EXPECT_TRUE(m->_waitingGuests.empty());
    ASSERT_TRUE(StepUntil([&] { return d->_isArrivedCheckOut; }, 1.0f));
    m->GuestDequeue();
    EXPECT_TRUE(m->_guestQueue.empty());
    EXPECT_EQ(avatars_, 0) << "every avatar added was removed";
}

// The HUD's avatars follow arrivals: a head paid before it arrived takes none away.
TEST_F(CheckoutLine, TheCashierCountRemovesOnlyWhatItAdded) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});
    Guest* a = Eaten();
    Guest* b = Eaten();
    m->GuestEnqueue(a);
    m->GuestDequeue();  // paid by a cashier while still walking
    EXPECT_EQ(avatars_, 0);
    m->GuestEnqueue(b);
    ASSERT_TRUE(StepUntil([&] { return b->_isArrivedCheckOut; }, 1.0f));
    EXPECT_EQ(avatars_, 1);
    m->GuestDequeue();
    EXPECT_EQ(avatars_, 0);
}

// A guest still tweening into its slot when the line moves up gets the new move only.
TEST_F(CheckoutLine, OneQueueMoveAtATimePerGuest) {
    CheckOutManager* m = Station({{0, 0, 0}, {0, 0, 2.1f}});
    Guest* a = Eaten();
    Guest* b = Eaten();
    m->GuestEnqueue(a);
    m->GuestEnqueue(b);
    ASSERT_TRUE(StepUntil([&] { return b->_isArrivedCheckOut; }, 1.0f));
    // b walks on from the back slot to slot 1: 1.2 units, 0.96 s.
    m->_guestPoint[1].guest.Reset();
    m->_guestPoint[4].guest = b;
    b->transform()->SetPosition(m->_guestPoint[4].position);
    m->PosCorrection(b);
    EXPECT_EQ(SlotOf(m, b), 1);
    StepSeconds(0.2f);
    EXPECT_TRUE(b->_animator->GetBool("IsWalking"));
    m->GuestDequeue();  // a pays: b moves to the front in 0.16 s
    EXPECT_EQ(SlotOf(m, b), 0);
    StepSeconds(1.2f);
    EXPECT_NEAR(glm::distance(b->transform()->position(), m->_guestPoint[0].position), 0.0f, 1e-4f)
        << "the earlier move does not pull it back";
    EXPECT_FALSE(b->_animator->GetBool("IsWalking"));
}

}  // namespace
