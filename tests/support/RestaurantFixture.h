#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "data/EFoodType.h"
#include "engine/object/Handle.h"
#include "support/PlayFixture.h"

class Food;
class Guest;
class PlayerTrigger;
class Station;
namespace engine {
class SceneObject;
}

// The first restaurant played by hand: what a person sees of it (guests, stations, the counter,
// the checkout, the order book) and a small player who walks there with the joystick and waits
// out the bars, plus a ledger that watches every frame for what must always hold.
//
//   ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::EggBacon}));
//   while (gameTime() < end) PlayerTurn();
//   EXPECT_EQ(Economy()->Money(), ledger.paid);
class RestaurantFixture : public PlayFixture {
public:
    // A buff granted with the restaurant (a card of type 5 or 6, as the card draw leaves it).
    struct Buff {
        std::string name;
        int type = 0;  // EBuffType
        float value = 0.0f;
    };

    // Every table and seat of the first restaurant, with the chopping board and the checkout
    // desk: eight tables, seventeen seats.
    static const std::vector<int>& FullFirstRestaurant();

    // A walk held up past its three steps aside (by a chair the floor's mesh does not know of)
    // steps off in the free direction closest to the way on, instead of giving up where it
    // stands. Off by default: tests that follow the tutorial's line rely on the walk ending
    // where the player stopped.
    bool stepAroundWhenHeld = false;

protected:
    // ---- Set-up ----
    // Boots on a fresh save, grants what the developer panel would (the pieces placed, the dish
    // cards drawn with their dish records, the buffs), saves as losing focus does, and starts
    // again on that save, so that the restaurant opens with the pieces in place. The tutorial
    // is off. The ledger starts watching.
    ::testing::AssertionResult OpenRestaurant(const std::vector<int>& placed, const std::vector<EFoodType>& dishes,
                                              const std::vector<Buff>& buffs = {});
    // Hires a member of the restaurant's staff table as a drawn staff card does: a level-1
    // staff record with the table's level-1 value, then the roster places it.
    ::testing::AssertionResult HireStaff(const std::string& name);

    // ---- What a person sees ----
    engine::SceneObject* PlayerObject() const;
    PlayerTrigger* Hands() const;
    bool PlayerCanMove() const;
    bool PlayerMoving() const;
    std::vector<Guest*> Guests() const;
    // Usable seats (placed seats at placed tables).
    int SeatCount() const;
    // Where the player stands to reach a seated guest: beside the seat, away from its table.
    glm::vec3 BesideGuest(const Guest* guest) const;
    // The station registered under the table id; the first station of a dish's recipe.
    Station* StationById(const std::string& id) const;
    Station* FirstStationOf(EFoodType dish) const;
    Station* CheckOutStation() const;
    // A station's "StandPoint" in the world.
    static glm::vec3 StandPoint(const Station* station);
    engine::SceneObject* Counter() const;
    // Order book: tickets of a dish, and in all.
    int Tickets(EFoodType dish) const;
    int Tickets() const;
    Food* FirstTicket() const;
    // Dishes made or being made and not yet served: in the player's hand, on the counter, being
    // cooked by a chef, in a chef's or a waiter's hands.
    int DishesInFlight(EFoodType dish) const;
    int GuestsWaitingFor(EFoodType dish) const;
    // The cooking list is open and shows entries.
    bool CookingListOpen() const;
    // The cooking list's entry for the dish, by its name; null when not shown.
    engine::SceneObject* CookingEntry(EFoodType dish) const;
    // A path Tap finds the object by.
    static std::string PathOf(const engine::SceneObject* object);

    // ---- Playing ----
    // Steps frames, the ledger watching each, until the predicate holds or maxFrames pass.
    ::testing::AssertionResult Play(const std::function<bool()>& done, int maxFrames, std::string_view what);
    // Walks along the navigation mesh's corners with the joystick (SteerToward, one corner after
    // another) until within `arrive` of the target; lets go and waits until the player stands.
    // False when the way is blocked or the frames run out.
    // Virtual, with TapButton, so that a fixture can play the same turns another way (a recorder
    // of input scripts).
    virtual bool WalkTo(const glm::vec3& target, float arrive, int maxFrames = 60 * 20);
    virtual ::testing::AssertionResult TapButton(std::string_view path) { return Tap(path); }
    // What the player did on its turn.
    enum class Turn { Waited, Served, PickedUp, TookOrder, Cooked, TookPayment, Failed };
    static const char* TurnName(Turn turn);
    // One decision of the player and the walking and waiting it takes: serve a waiting guest the
    // dish in hand, else pick up a counter dish, else take an order, else cook at a station while
    // tickets wait, else take a payment at the checkout, else wait a moment.
    Turn PlayerTurn();
    // Turns taken, by kind; the last failure said why.
    std::unordered_map<int, int> turns;
    std::string lastFailure;

    // ---- The ledger: checked before every frame of Play ----
    struct Visit {
        double created = -1, seated = -1, ordered = -1, served = -1, queued = -1, paid = -1, left = -1;
        double lastProgress = 0;
        glm::vec3 lastPosition{0.0f};
        int signature = -1;
        bool walkedOnMesh = true;
        bool satAtSeat = true;
        float eatTime = 0.0f;
        int amount = 0;
        EFoodType dish = EFoodType::None;
        bool bigEater = false;
    };
    struct Ledger {
        bool watching = false;
        int startMoney = 0;
        int startScore = 0;
        long long paid = 0;
        int payments = 0;
        int bigEaterPayments = 0;
        int maxGuests = 0;
        int seats = 0;
        int lastMoney = 0;
        std::vector<Visit> visits;
        std::unordered_map<engine::Handle<Guest>, std::size_t> open;
        std::vector<std::string> faults;
        // Tickets that no longer stand for a waiting guest are dropped before the book is
        // counted, as every reader of the book does (a waiter may serve a dish to another guest
        // of the same dish than the one it was cooked for).
        bool dropStaleTickets = false;
        // Set when a fault is recorded the first time, to keep the report short.
        void Fault(std::string text);
    } ledger;
    void Watch();
    // Guests who have shown no progress (no move, no change of state) for that long.
    std::vector<std::string> StuckGuests(double seconds) const;

private:
    // When the player last failed to reach a guest.
    std::unordered_map<engine::Handle<Guest>, double> unreachable_;
};
