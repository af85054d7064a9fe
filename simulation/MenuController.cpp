/*
 * Keeps the order book and the list of claimed tickets. AddGuestFood brings a ticket in and
 * OutMenu takes it out; the waiting, counting and first-ticket queries run DropStaleTickets before
 * they answer, so even a plain question can change the book. A claim is separate from the book: it
 * hides a ticket from GetFirstFreeFood without removing it.
 */
#include "simulation/MenuController.h"

#include <algorithm>

#include "data/Common.h"
#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/Food.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/StationSwitch.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<MenuController>("MenuController").Done();
}

bool MenuController::TicketStands(const engine::Handle<Food>& ticket, EFoodType food) {
    const Food* t = ticket.Get();
    if (!t) return false;
    // A ticket made without a guest stays as it is; one whose guest is gone or is no longer
    // waiting for this dish does not.
    if (t->_guest.Key() == 0) return true;
    // The ticket did have a guest, so null here means that the guest is gone.
    const Guest* guest = t->_guest.Get();
    return guest && guest->_waitEat && guest->_foodType == food;
}

bool MenuController::InBook(const Food* ticket) const {
    const engine::Handle<Food> wanted(ticket);
    // Looks under every dish, so a ticket filed under another dish than its own is found too.
    for (const auto& [dish, tickets] : _FoodDic)
        if (std::find(tickets.begin(), tickets.end(), wanted) != tickets.end()) return true;
    return false;
}

void MenuController::DropStaleTickets() { DropStaleTickets(nullptr); }

void MenuController::DropStaleTickets(const Food* arriving) {
    for (auto& [dish, tickets] : _FoodDic) {
        // The index moves on only when an entry stays; after an erase the next ticket has slid
        // into position i.
        for (std::size_t i = 0; i < tickets.size();) {
            if (TicketStands(tickets[i], dish)) {
                ++i;
                continue;
            }
            // A guest of this dish who waits with no ticket in the book takes the place.
            Food* orphan = nullptr;
            if (GuestController* guests = GuestController::Instance()) {
                for (const auto& g : guests->_sceneGuestList) {
                    Guest* guest = g.Get();
                    if (!guest || !guest->_waitEat || guest->_foodType != dish) continue;
                    Food* own = guest->_orderFood.Get();
                    // Passes over a ticket that is being added, names another guest, is in the
                    // book or is being cooked. Without the InBook test one ticket could fill two
                    // places.
                    if (!own || own == arriving || own->_guest.Get() != guest || InBook(own) || IsClaimed(own)) continue;
                    orphan = own;
                    break;
                }
            }
            if (orphan) {
                // The replacement takes over the place in the queue. With two stale entries and
                // one waiting guest whose ticket is outside the book, the first entry is replaced
                // and the second erased.
                tickets[i] = engine::Handle<Food>(orphan);
                ++i;
            } else {
                // A dish left without tickets keeps its key, which is why readers test for an
                // empty list.
                tickets.erase(tickets.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

void MenuController::InMenu(Food* ticket) {
    if (!ticket) return;
    auto& tickets = _FoodDic[ticket->_foodType];
    const engine::Handle<Food> handle(ticket);
    if (std::find(tickets.begin(), tickets.end(), handle) == tickets.end()) tickets.push_back(handle);
}

void MenuController::OutMenu(EFoodType food, Food* ticket) { OutMenu(food, engine::Handle<Food>(ticket)); }

// Compares handles without reading the ticket, which may be dead. The removal comes before
// DropStaleTickets: the other way round, a stale ticket would already be gone and the removal
// would be reported as failed.
void MenuController::OutMenu(EFoodType food, const engine::Handle<Food>& ticket) {
    bool removed = false;
    if (auto* tickets = _FoodDic.get(food)) {
        auto it = std::find(tickets->begin(), tickets->end(), ticket);
        if (it != tickets->end()) {
            tickets->erase(it);
            removed = true;
        }
    }
    if (!removed) engine::Log::Error(kOutMenuFailed);
    DropStaleTickets();
    if (StationSwitch* stations = StationSwitch::Instance()) stations->RefreshStationState();
}

void MenuController::AddGuestFood(Food* ticket) {
    if (!ticket) return;
    // A guest's ticket is used again on its next visit: a fresh order is nobody's yet.
    Release(ticket);
    // The new ticket is held back because its guest already waits: it could otherwise fill a stale
    // place here, be taken for a repeat below, and skip the HUD and station calls.
    DropStaleTickets(ticket);
    const EFoodType dish = ticket->_foodType;
    if (const auto* tickets = _FoodDic.get(dish)) {
        const Guest* guest = ticket->_guest.Get();
        for (const auto& held : *tickets) {
            const Food* t = held.Get();
            if (!t) continue;
            // The same ticket again, or a second one of the same guest for this dish.
            if (t == ticket || (guest && t->_guest.Get() == guest)) return;
        }
    }
    InMenu(ticket);
    const Guest* guest = ticket->_guest.Get();
    Port<HudPort>::Get().RefreshChefServerCount(true, guest ? guest->_gender : EGender::None);
    if (!Common::HasChef())
        if (StationSwitch* stations = StationSwitch::Instance()) stations->ActivateStation(dish);
}

bool MenuController::HasWaitMenu() {
    DropStaleTickets();
    for (const auto& [dish, tickets] : _FoodDic)
        if (!tickets.empty()) return true;
    return false;
}

bool MenuController::HasMenuGuest() { return HasWaitMenu(); }

Food* MenuController::GetFirstFood() {
    DropStaleTickets();
    // Dish order goes before ticket age: if dish A was first ordered before dish B, a new ticket
    // for A comes out ahead of an older one for B.
    for (const auto& [dish, tickets] : _FoodDic)
        if (!tickets.empty()) return tickets.front().Get();
    return nullptr;
}

int MenuController::GetMenuFoodCount() {
    DropStaleTickets();
    int count = 0;
    for (const auto& [dish, tickets] : _FoodDic) count += static_cast<int>(tickets.size());
    return count;
}

void MenuController::Claim(Food* ticket) {
    // Claims are not counted: a second one is ignored, and a single Release ends it.
    if (!ticket || IsClaimed(ticket)) return;
    _claimedTickets.emplace_back(ticket);
}

void MenuController::Release(const Food* ticket) {
    const engine::Handle<Food> wanted(const_cast<Food*>(ticket));
    // Dead handles go as well, so tickets destroyed while claimed do not pile up.
    std::erase_if(_claimedTickets, [&](const engine::Handle<Food>& held) { return !held || held == wanted; });
}

bool MenuController::IsClaimed(const Food* ticket) const {
    if (!ticket) return false;
    const engine::Handle<Food> wanted(const_cast<Food*>(ticket));
    return std::find(_claimedTickets.begin(), _claimedTickets.end(), wanted) != _claimedTickets.end();
}

bool MenuController::HasFreeMenu() { return GetFirstFreeFood() != nullptr; }

Food* MenuController::GetFirstFreeFood() {
    DropStaleTickets();
    for (const auto& [dish, tickets] : _FoodDic)
        for (const auto& ticket : tickets)
            if (Food* t = ticket.Get(); t && !IsClaimed(t)) return t;
    return nullptr;
}
