#pragma once

#include <vector>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "data/OrderedMap.h"
#include "engine/object/Handle.h"

class Food;

// The order book: the tickets of the guests who have ordered, by dish, in the order the dishes
// were first ordered.
//
// Tickets are held by handle: a guest that leaves destroys its ticket, and a dish served to
// another guest than the one it was cooked for leaves that guest's ticket behind while it eats.
// Such an entry no longer stands for a waiting guest; every reader drops it first, handing its
// place to a guest of that dish who still waits with no ticket in the book, so the book keeps
// one ticket per dish still owed.
class MenuController : public LMonoSingleton<MenuController> {
public:
    OrderedMap<EFoodType, std::vector<engine::Handle<Food>>> _FoodDic;

    void InMenu(Food* ticket);
    void OutMenu(EFoodType food, Food* ticket);
    // The same for a ticket that may have died meanwhile (the hand-cooked order).
    void OutMenu(EFoodType food, const engine::Handle<Food>& ticket);
    // A guest ordered: its ticket names the dish and the guest, and the guest already waits for
    // the dish (_waitEat, _foodType), as it does from its order on.
    void AddGuestFood(Food* ticket);
    bool HasWaitMenu();
    bool HasMenuGuest();
    // The first ticket of the first dish with one; null when the book is empty.
    Food* GetFirstFood();
    int GetMenuFoodCount();

    // A ticket someone cooks (by hand or a chef) is claimed until its dish is made: no chef
    // takes it, and it never takes a stale entry's place.
    void Claim(Food* ticket);
    void Release(const Food* ticket);
    bool IsClaimed(const Food* ticket) const;
    // The same as HasWaitMenu and GetFirstFood, passing over claimed tickets.
    bool HasFreeMenu();
    Food* GetFirstFreeFood();
    std::vector<engine::Handle<Food>> _claimedTickets;

    // Drops or replaces the entries that stand for no waiting guest (see above).
    void DropStaleTickets();
    // The ticket still stands for a guest waiting for that dish.
    static bool TicketStands(const engine::Handle<Food>& ticket, EFoodType food);

    static constexpr const char* kOutMenuFailed = "此份食物从菜单删除失败";

private:
    // `arriving`: a ticket about to be added, which never takes a stale entry's place.
    void DropStaleTickets(const Food* arriving);
    bool InBook(const Food* ticket) const;
};
