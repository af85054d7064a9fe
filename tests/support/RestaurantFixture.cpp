/*
 * Drives a restaurant the way a person plays it and keeps a ledger that checks the simulation
 * along the way. Set-up writes furniture, dishes and buffs into the player state, starts the game
 * again on the same data folder, and then resets the ledger. After that a test asks for one turn
 * at a time: the turn code reads guests, tickets and counter through the small query methods,
 * walks with the joystick and waits for the result. Those waits go through Play, which updates the
 * ledger before testing its condition, so visits, money and orders are compared frame by frame.
 * Steps that fail leave their reason in lastFailure, while broken rules of the simulation are
 * collected as ledger faults.
 */
#include "support/RestaurantFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/frame/Time.h"
#include "engine/input/InputDriver.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Application.h"
#include "engine/ui/Button.h"
#include "simulation/Chair.h"
#include "simulation/Chef.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/MenuController.h"
#include "simulation/CameraController.h"
#include "simulation/NPCManager.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/SimulationHooks.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "simulation/Waiter.h"
#include "startup/XMLRoot.h"

namespace {

// Distance on the ground plane: the height is left out, so (0, 5, 0) and (3, 0, 4) are 5 apart.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Fixed notation makes the precision mean two decimals, so 4 becomes "4.00 s". The ledger uses it
// for moments and for durations.
std::string At(double seconds) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << seconds << " s";
    return out.str();
}

// What a guest is doing, as one number: a change means progress.
int Signature(const Guest& g) {
    // The flags start at 8, so target values 0 to 7 keep the low three bits to themselves; a
    // larger target would overlap them. Target 2 with _waitOrder set gives 2 | 8 = 10.
    return static_cast<int>(g._curTarget) | (g._waitOrder ? 8 : 0) | (g._waitEat ? 16 : 0) |
           (g._isArrivedCheckOut ? 32 : 0) | (g._orderFood ? 64 : 0) | (g._sitChair ? 128 : 0) |
           (g._isProgress ? 256 : 0);
}

}  // namespace

// ---- Set-up ----

::testing::AssertionResult RestaurantFixture::OpenRestaurant(const std::vector<int>& placed,
                                                             const std::vector<EFoodType>& dishes,
                                                             const std::vector<Buff>& buffs) {
    // The first boot exists to have a loaded economy and tables to write through; the play under
    // test happens in the second one.
    if (auto booted = BootToPlay(); !booted) return booted;
    const std::string scene = Common::GetCurSceneName();
    // The unlocks and table lookups below are keyed by this scene name, so a boot into another
    // scene would prepare the wrong restaurant.
    if (scene != "scene1") return ::testing::AssertionFailure() << "the first boot is in \"" << scene << "\"";
    GameData* economy = Economy();
    if (!economy || !User()) return ::testing::AssertionFailure() << "no economy after the boot";

    // What the developer panel's card grant and slot unlock leave in the player state.
    for (int id : placed) {
        // Two records are needed per piece: the purchase, stored by id alone, and the unlock,
        // stored under the scene.
        economy->SavePurchasedFurniture(id);
        economy->SaveUnlockFurniture(scene, id);
    }
    // Without tables both lookups stay null. The dishes are then still saved below, but with the
    // default effect and with no card unlocked.
    const auto* rows = Tables() ? RunState::Current().foodLevelDic.get(scene) : nullptr;
    const auto* cards = Tables() ? RunState::Current().cardDic.get(scene) : nullptr;
    for (EFoodType dish : dishes) {
        const std::string name(EFoodTypeName(dish));
        if (cards)
            for (const auto& card : cards->cardData)
                if (card.type == "3" && card.name == name) {
                    // The first card with the matching type and name is unlocked and the search
                    // ends; the table holds ids as text, hence the conversion.
                    economy->SaveUnlockCard(std::stoi(card.id));
                    break;
                }
        // These defaults stand when the scene has no level 1 row for the dish, which is then saved
        // with effect None and 0.
        float first = 0.0f;
        EValueType kind = EValueType::None;
        if (rows)
            for (const auto& row : rows->foodData)
                if (row.name == name)
                    for (const auto& level : row.levelData)
                        if (level.level == "1") {
                            // The inner loops have no break, so if several rows match the dish at
                            // level 1, the last one sets the effect.
                            kind = GameData::GetUpValueType(level.effect_type);
                            first = std::stof(level.effect_num);
                        }
        // Keyed by the dish's enum name, the same name the table rows and cards were matched by.
        UpDataBase::SaveUpData(std::make_shared<UpDataBase>(name, EUpDataType::Food, 1, kind, first));
    }
    for (const Buff& buff : buffs)
        BuffDataBase::SaveBuffData(std::make_shared<BuffDataBase>(buff.name, static_cast<EBuffType>(buff.type),
                                                                  buff.value, true, DateTime(), -1.0f));
    // The app goes to the background (which saves) and the player starts it again.
    engine::Application::SimulateFocus(false);
    // True keeps the data folder. With false the new engine would start on a fresh folder and
    // everything written above would be lost.
    Restart(true);
    if (auto booted = BootToPlay(); !booted) return booted;
    // Checked again because the saved state has been loaded anew, and the seat count and money
    // below must come from scene1.
    if (Common::GetCurSceneName() != "scene1")
        return ::testing::AssertionFailure() << "the second boot is in \"" << Common::GetCurSceneName() << "\"";
    NoviceController::Instance()->SetOpenNovice(false);
    // The start ran with the tutorial on and may have marked its first guest; off means none.
    if (CameraController* camera = CameraController::Instance()) {
        camera->_isFirstGuest = false;
        camera->_guestFollow = false;
        camera->_firstGuest.Reset();
    }

    // Reset after the second boot, so nothing from the set-up counts as a visit or payment.
    ledger = Ledger{};
    ledger.watching = true;
    // Taken once: the guest limit in Watch uses this figure and does not follow chairs unlocked
    // later.
    ledger.seats = SeatCount();
    ledger.startMoney = Economy()->Money();
    ledger.startScore = Economy()->CurScore();
    // The money check compares with the previous look, so the first Watch must start from the
    // current balance or it would report the whole balance as unexplained.
    ledger.lastMoney = ledger.startMoney;
    if (ledger.seats == 0) return ::testing::AssertionFailure() << "the restaurant opened with no usable seat";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RestaurantFixture::HireStaff(const std::string& name) {
    // Needs a running restaurant: the staff row is looked up under the current scene, and the
    // roster must exist by then.
    const std::string scene = Common::GetCurSceneName();
    const auto* table = Tables() ? RunState::Current().hireLevelDic.get(scene) : nullptr;
    const HierarchyHireLevel* row = nullptr;
    if (table)
        for (const auto& r : table->HireData)
            if (r.name == name) row = &r;
    // A name missing from the table stops here, before anything is saved or placed.
    if (!row) return ::testing::AssertionFailure() << "no staff row \"" << name << "\" in " << scene;
    EValueType kind = EValueType::None;
    float first = 0.0f;
    for (const auto& level : row->levelData)
        if (level.level == "1") {
            kind = GameData::GetUpValueType(level.effect_type);
            first = std::stof(level.effect_num);
        }
    // The level 1 record is stored before the roster is asked to place the member, so whatever
    // reads it during placement finds it.
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>(name, EUpDataType::Npc, 1, kind, first));
    NPCManager* roster = NPCManager::Instance();
    if (!roster) return ::testing::AssertionFailure() << "no staff roster";
    roster->GenerateNpcByName(name);
    // The placing call's outcome is judged by looking for the member in the scene.
    if (!roster->HasNpcInSceneWithId(name)) return ::testing::AssertionFailure() << name << " was not placed";
    return ::testing::AssertionSuccess();
}

// ---- What a person sees ----

engine::SceneObject* RestaurantFixture::PlayerObject() const {
    // Looked up at each call instead of being kept, because Restart replaces the engine and its
    // objects.
    PlayerTrigger* trigger = PlayerTrigger::Find();
    return trigger ? trigger->gameObject() : nullptr;
}

PlayerTrigger* RestaurantFixture::Hands() const { return PlayerTrigger::Find(); }

bool RestaurantFixture::PlayerCanMove() const {
    PlayerMove* move = PlayerMove::Instance();
    // A missing player mover reads as unable to move, so PlayerTurn waits instead of acting.
    return move && move->_canMove;
}

bool RestaurantFixture::PlayerMoving() const {
    PlayerMove* move = PlayerMove::Instance();
    // A missing mover reads as standing still, which lets the waits for the player to stop end at
    // once.
    return move && move->_moving;
}

// Dead handles are dropped, so the pointers are good at the moment of the call. Code that steps
// frames afterwards keeps an engine::Handle instead, since a guest can go in between.
std::vector<Guest*> RestaurantFixture::Guests() const {
    std::vector<Guest*> guests;
    if (GuestController* controller = GuestController::Instance())
        for (const auto& handle : controller->_sceneGuestList)
            if (Guest* guest = handle.Get()) guests.push_back(guest);
    return guests;
}

int RestaurantFixture::SeatCount() const {
    GuestController* controller = GuestController::Instance();
    // Counts the list's entries without looking through the handles; with no controller the count
    // is 0, which makes OpenRestaurant fail.
    return controller ? static_cast<int>(controller->_unlockChairList.size()) : 0;
}

// Finds a place to stand 0.75 m from the guest's seat, on the side away from its table. With the
// seat at (2, 0, 3) and the table at (2, 0, 2), the first try is (2, 0, 3.75). The guest must not
// be null; without a chair its own position stands in for the seat.
glm::vec3 RestaurantFixture::BesideGuest(const Guest* guest) const {
    const glm::vec3 at = guest->gameObject()->transform()->position();
    const Chair* chair = guest->_sitChair.Get();
    const glm::vec3 seat = chair ? chair->gameObject()->transform()->position() : at;
    // The placed pieces around the seat, and the seat's table (the nearest placed table).
    std::vector<glm::vec3> pieces;
    // Starting at the seat means that, with no table found, the direction below comes out as zero
    // and takes the fallback.
    glm::vec3 table = seat;
    float best = 1e9f;
    if (GuestController* controller = GuestController::Instance())
        for (const auto& handle : controller->_unlockTableList)
            if (const FurnitureTarget* slot = handle.Get()) {
                const glm::vec3 p = slot->gameObject()->transform()->position();
                if (const float d = Flat(p, seat); d < best) {
                    best = d;
                    table = p;
                }
            }
    // The handle is typed as a plain component, so the cast both checks and converts it. Without a
    // house the list stays empty and the first direction is taken.
    if (engine::Handle<engine::Component> house = GameManager::Instance()->houseHandle(); house)
        if (const House* home = dynamic_cast<const House*>(house.Get()))
            for (const auto& handle : home->_furnitureList)
                if (const FurnitureTarget* slot = handle.Get(); slot && slot->_isUnlock)
                    pieces.push_back(slot->gameObject()->transform()->position());
    glm::vec3 away(seat.x - table.x, 0.0f, seat.z - table.z);
    // A zero vector cannot be normalised (it would give NaN), so a seat right at its table's
    // position looks toward -z.
    if (glm::length(away) < 1e-3f) away = glm::vec3(0.0f, 0.0f, -1.0f);
    away = glm::normalize(away);
    // Straight away from the table, else turned a little either way: the first spot clear of
    // the other pieces.
    for (float turn : {0.0f, 0.6f, -0.6f, 1.2f, -1.2f, 1.57f, -1.57f}) {
        // Turns the direction about the vertical axis by that many radians: (0, 0, 1) turned by
        // 1.57 becomes about (-1, 0, 0).
        const glm::vec3 dir(away.x * std::cos(turn) - away.z * std::sin(turn), 0.0f,
                            away.x * std::sin(turn) + away.z * std::cos(turn));
        const glm::vec3 spot = seat + dir * 0.75f;
        bool clear = true;
        // A piece within 5 cm of the seat is taken as the seat's own. It lies about 0.75 m from
        // each candidate, so rounding alone could otherwise rule the spot out.
        for (const glm::vec3& p : pieces)
            if (Flat(p, seat) > 0.05f && Flat(p, spot) < 0.75f) clear = false;
        if (clear) return spot;
    }
    // With the seven directions blocked, the straight one is returned anyway; WalkTo then reports
    // if it can't be reached.
    return seat + away * 0.75f;
}

Station* RestaurantFixture::StationById(const std::string& id) const {
    StationSwitch* stations = StationSwitch::Instance();
    if (!stations) return nullptr;
    const auto* found = stations->_stationDic.get(id);
    // An unknown id and a station that no longer exists both come back as null.
    return found ? found->Get() : nullptr;
}

Station* RestaurantFixture::FirstStationOf(EFoodType dish) const {
    const auto* rows = Tables() ? RunState::Current().foodLevelDic.get(Common::GetCurSceneName()) : nullptr;
    if (!rows) return nullptr;
    // The first row naming the dish decides, even if its station can't be found; the result is
    // then null and no later row is tried.
    for (const auto& row : rows->foodData)
        if (row.name == EFoodTypeName(dish)) return StationById(Common::FirstField(row.station));
    return nullptr;
}

Station* RestaurantFixture::CheckOutStation() const {
    StationSwitch* stations = StationSwitch::Instance();
    return stations ? stations->GetRequestStation(EStationType::CheckOut) : nullptr;
}

glm::vec3 RestaurantFixture::StandPoint(const Station* station) {
    engine::SceneObject* stand = station->gameObject()->FindChild("StandPoint");
    // Stations without a "StandPoint" child are approached at their own position. The station must
    // not be null.
    return (stand ? stand : station->gameObject())->transform()->position();
}

engine::SceneObject* RestaurantFixture::Counter() const {
    const auto tagged = engine::SceneObject::FindGameObjectsWithTag("FoodCounter");
    return tagged.empty() ? nullptr : tagged.front();
}

int RestaurantFixture::Tickets(EFoodType dish) const {
    MenuController* book = MenuController::Instance();
    if (!book) return 0;
    // A dish that has no entry in the book counts as 0 tickets, the same as an empty list.
    const auto* list = book->_FoodDic.get(dish);
    return list ? static_cast<int>(list->size()) : 0;
}

int RestaurantFixture::Tickets() const {
    MenuController* book = MenuController::Instance();
    return book ? book->GetMenuFoodCount() : 0;
}

Food* RestaurantFixture::FirstTicket() const {
    MenuController* book = MenuController::Instance();
    return book ? book->GetFirstFood() : nullptr;
}

// Counts dishes that have left the ticket stage but not reached a guest: in the player's hand, in
// the food controller's station list, or with a chef or waiter. Watch adds this to the open
// tickets, so a dish counted twice or missed here would show up as a fault.
int RestaurantFixture::DishesInFlight(EFoodType dish) const {
    int count = 0;
    if (PlayerTrigger* hands = Hands())
        if (const Food* held = hands->_food.Get(); held && held->_foodType == dish) ++count;
    if (FoodController* foods = FoodController::Instance())
        for (const auto& handle : foods->_foodStationList)
            if (const Food* food = handle.Get(); food && food->_foodType == dish) ++count;
    if (NPCManager* roster = NPCManager::Instance()) {
        for (const auto& handle : roster->_sceneChefs)
            if (const auto* chef = dynamic_cast<const Chef*>(handle.Get())) {
                // A chef counts once at most: by the food it holds, or, while it holds none, by
                // the dish it is cooking.
                if (const Food* held = chef->_curFood.Get())
                    count += held->_foodType == dish ? 1 : 0;
                else if (chef->_isCooking)
                    count += chef->_cookFoodType == dish ? 1 : 0;
            }
        for (const auto& handle : roster->_sceneWaiters)
            if (const auto* waiter = dynamic_cast<const Waiter*>(handle.Get()))
                if (const Food* held = waiter->_curFood.Get(); held && held->_foodType == dish) ++count;
    }
    return count;
}

int RestaurantFixture::GuestsWaitingFor(EFoodType dish) const {
    int count = 0;
    // A guest counts from the moment its order stands until it is served, which is as long as
    // _waitEat is set.
    for (const Guest* guest : Guests()) count += guest->_waitEat && guest->_foodType == dish ? 1 : 0;
    return count;
}

bool RestaurantFixture::CookingListOpen() const {
    // The hook may be unset, and that reads as closed; calling it unchecked would fail.
    const auto& active = SimulationHooks::Get().cookingActive;
    return active && active();
}

// Entries are found by name: the list's nodes carry the dish's enum name. Null means the list is
// hidden or doesn't show the dish yet.
engine::SceneObject* RestaurantFixture::CookingEntry(EFoodType dish) const {
    engine::SceneObject* list = Find("UICooking");
    if (!list || !list->activeInHierarchy()) return nullptr;
    const std::string_view name = EFoodTypeName(dish);
    // Held in a std::function because the search calls itself for the children. It goes depth
    // first, so a match deep in an early branch comes before one in a later branch.
    std::function<engine::SceneObject*(engine::SceneObject*)> search = [&](engine::SceneObject* node) -> engine::SceneObject* {
        for (const auto& child : node->children()) {
            // An inactive node hides its whole branch, so nothing below it could be tapped.
            if (!child->activeInHierarchy()) continue;
            if (child->name() == name) return child.get();
            if (engine::SceneObject* found = search(child.get())) return found;
        }
        return nullptr;
    };
    return search(list);
}

std::string RestaurantFixture::PathOf(const engine::SceneObject* object) {
    std::string path;
    // Climbs from the object to the root, putting each name in front: B under A gives "B", then
    // "A/B". A null object gives an empty path.
    for (const engine::SceneObject* at = object; at; at = at->parent()) path = at->name() + (path.empty() ? "" : "/") + path;
    return path;
}

// ---- Playing ----

::testing::AssertionResult RestaurantFixture::Play(const std::function<bool()>& done, int maxFrames,
                                                   std::string_view what) {
    // Use this instead of StepUntil while the ledger watches. Frames stepped without Watch blur
    // its timestamps, and a change that comes and goes between two looks is missed.
    return StepUntil(
        [&] {
            Watch();
            return done();
        },
        maxFrames, what);
}

// Plans a path, steers to one corner, then plans again from where the player stands, until it is
// within `arrive` of the target. The result also requires the player to have come to rest. Frames
// are stepped throughout, so guests may move or leave during the walk.
bool RestaurantFixture::WalkTo(const glm::vec3& target, float arrive, int maxFrames) {
    engine::SceneObject* player = PlayerObject();
    if (!player) {
        lastFailure = "no player";
        return false;
    }
    // One deadline for the whole walk, however many corners and side steps it takes.
    const std::int64_t until = frame() + maxFrames;
    int stalls = 0;
    while (!Near(player, target, arrive)) {
        if (frame() >= until) {
            lastFailure = "the walk took too long";
            return false;
        }
        std::vector<glm::vec3> corners;
        const glm::vec3 from = player->transform()->position();
        // With no usable path the player heads straight for the target. This also guarantees the
        // two corners that the code below relies on.
        if (!engine::NavigationSystem::Instance().CalculatePath(from, target, corners, 2.0f) || corners.size() < 2)
            corners = {from, target};
        // The next corner a person would head for: the first one not already underfoot.
        glm::vec3 next = corners.back();
        // Index 0 is skipped as the start of the path. From (0, 0) with corners at 0.1 m and 3 m,
        // the nearer one is within 0.25 m and the player heads for the one at 3 m.
        for (std::size_t i = 1; i < corners.size(); ++i)
            if (Flat(corners[i], from) > 0.25f) {
                next = corners[i];
                break;
            }
        // On the final stretch the aim is the requested target, since the path may end a little
        // off it, and the caller's own arrival distance applies. Corners in between use 0.2 m.
        const bool last = Flat(next, corners.back()) < 1e-3f;
        glm::vec3 aim(next.x, from.y, next.z);
        if (last) aim = glm::vec3(target.x, from.y, target.z);
        // This only starts the hold; the steering happens while the frames below are stepped, and
        // the input driver is idle once the corner is reached.
        if (!SteerToward(player, aim, last ? arrive : 0.2f)) {
            lastFailure = "no joystick to steer";
            return false;
        }
        glm::vec3 lastAt = from;
        int still = 0;
        Play(
            [&] {
                if (!engine::InputDriver::busy()) return true;
                const glm::vec3 now = player->transform()->position();
                // Less than 2 mm in a frame counts as still, and a single larger move resets the
                // count. More than 30 still frames in a row mean the player is stuck.
                still = Flat(now, lastAt) < 0.002f ? still + 1 : 0;
                lastAt = now;
                return still > 30 || frame() >= until;
            },
            maxFrames, "a corner of the walk");
        // Input still running here means the player got stuck or ran out of frames, so the hold
        // has to be cancelled before another can begin.
        if (engine::InputDriver::busy()) {
            engine::InputDriver::CancelAll();
            // The count covers the whole walk and isn't reset by progress: three stalls get a side
            // step, the fourth gives up.
            if (++stalls > 3) {
                lastFailure = "the way is blocked near (" + std::to_string(lastAt.x) + ", " + std::to_string(lastAt.z) + ")";
                Play([&] { return !PlayerMoving(); }, 30, "the player to stand");
                return false;
            }
            // Step aside and try again.
            const glm::vec3 way = aim - lastAt;
            const float side = stalls % 2 ? 1.0f : -1.0f;
            // The side step is at right angles to the way ahead, alternating sides and growing
            // from 0.2 s to 0.4 s and 0.6 s. Heading along (0, 1) gives about (-1, 0) first and
            // (1, 0) next. The tiny offset avoids normalising a zero vector when the aim is
            // already underfoot.
            HoldJoystick(side * glm::normalize(glm::vec2(-way.z, way.x) + glm::vec2(0.001f, 0.0f)), 0.2f * stalls);
            Play([] { return !engine::InputDriver::busy(); }, 60, "a step aside");
        }
    }
    engine::InputDriver::CancelAll();
    // Callers act as soon as the walk returns, so the player is first given up to 30 frames to
    // come to rest.
    Play([&] { return !PlayerMoving(); }, 30, "the player to stand");
    return !PlayerMoving();
}

const char* RestaurantFixture::TurnName(Turn turn) {
    switch (turn) {
        case Turn::Waited: return "waited";
        case Turn::Served: return "served";
        case Turn::PickedUp: return "picked up";
        case Turn::TookOrder: return "took an order";
        case Turn::Cooked: return "cooked";
        case Turn::TookPayment: return "took a payment";
        case Turn::Failed: return "failed";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

// Does the first useful thing in a fixed order: an open cooking list, serving, fetching from the
// counter, taking an order, cooking, taking a payment. It steps the frames the action needs and
// returns once it has succeeded or failed, so a test can call it in a loop.
RestaurantFixture::Turn RestaurantFixture::PlayerTurn() {
    auto finish = [&](Turn turn) {
        // The enumerator's value is the index into the tally, so new turns need room there.
        ++turns[static_cast<int>(turn)];
        return turn;
    };
    auto fail = [&](std::string why) {
        lastFailure = std::move(why);
        // Failing still lets 10 frames pass; a test looping over turns would otherwise retry in
        // the same unchanged frame.
        Play([] { return false; }, 10, "a moment");
        return finish(Turn::Failed);
    };
    PlayerTrigger* hands = Hands();
    if (!hands || !PlayerObject()) return fail("no player");

    // The cooking list is open: pick the dish of the first ticket the list shows.
    if (CookingListOpen() && hands->_isCooking && !hands->_food) {
        engine::SceneObject* entry = nullptr;
        // Takes the first dish that has both an open ticket and a visible entry; dishes whose
        // entry isn't shown are passed over.
        if (MenuController* book = MenuController::Instance())
            for (const auto& [dish, tickets] : book->_FoodDic)
                if (!tickets.empty() && (entry = CookingEntry(dish))) break;
        if (!entry) {
            Play([&] { return CookingEntry(FirstTicket() ? FirstTicket()->_foodType : EFoodType::None); }, 30,
                 "an entry of the cooking list");
            // Whether or not the entry appeared within 30 frames, the turn ends here and the next
            // one looks again.
            return finish(Turn::Waited);
        }
        engine::SceneObject* button = entry;
        // The button may sit on the entry itself or on a node below it, and the tap needs the path
        // of the node that carries it.
        if (!entry->GetComponent<engine::Button>())
            if (auto* inside = entry->GetComponentInChildren<engine::Button>()) button = inside->gameObject();
        if (auto tapped = TapButton(PathOf(button)); !tapped) return fail(tapped.message());
        // Waits up to 2400 frames for three things together: the dish in hand, cooking over and
        // the player free. Stopping at the first would let the next turn start while the player is
        // still held.
        if (!Play([&] { return hands->_food && !hands->_isCooking && PlayerCanMove(); }, 60 * 40, "the cooked dish"))
            return fail("the dish did not come out of the kitchen");
        return finish(Turn::Cooked);
    }
    // Frozen (the order pose, hand cooking, a screen): wait.
    if (!PlayerCanMove()) {
        Play([&] { return PlayerCanMove(); }, 15, "the player to be free");
        return finish(Turn::Waited);
    }

    // A guest the player could not reach is left alone for a while.
    auto reachable = [&](Guest* guest) {
        auto found = unreachable_.find(engine::Handle<Guest>(guest));
        // A guest missed at 100 s of game time is tried again after 120 s. Meanwhile the others
        // get their turn instead of the same blocked walk repeating.
        return found == unreachable_.end() || gameTime() - found->second > 20.0;
    };
    auto unreached = [&](Guest* guest) { unreachable_[engine::Handle<Guest>(guest)] = gameTime(); };

    // 1. Serve a guest waiting for the dish in hand.
    if (const Food* held = hands->_food.Get()) {
        // If nobody reachable waits for this dish, the turn goes on with it in hand. Fetching and
        // cooking are then skipped, but orders and payments can still be taken.
        for (Guest* guest : Guests()) {
            if (!guest->_waitEat || guest->_foodType != held->_foodType || !reachable(guest)) continue;
            // The walk steps many frames, so the guest is followed by handle; the raw pointer may
            // be stale afterwards.
            engine::Handle<Guest> who(guest);
            if (!WalkTo(BesideGuest(guest), 0.15f)) {
                unreached(guest);
                return fail("serving: " + lastFailure);
            }
            // A guest that disappears also ends the wait and counts as served.
            if (!Play([&] { return !who || !who->_waitEat; }, 60 * 4, "the guest served"))
                return fail("the guest was not served");
            return finish(Turn::Served);
        }
    }
    // 2. Pick up a dish from the counter.
    FoodController* foods = FoodController::Instance();
    if (!hands->_food && foods && !foods->_foodStationList.empty()) {
        if (engine::SceneObject* counter = Counter()) {
            // The standing place is 0.7 m from the counter along +z, not at its centre.
            const glm::vec3 at = counter->transform()->position() + glm::vec3(0.0f, 0.0f, 0.7f);
            if (!WalkTo(at, 0.15f)) return fail("counter: " + lastFailure);
            if (!Play([&] { return bool(hands->_food); }, 60 * 2, "the dish picked up"))
                return fail("the counter's dish was not picked up");
            return finish(Turn::PickedUp);
        }
    }
    // 3. Take an order.
    for (Guest* guest : Guests()) {
        if (!guest->_waitOrder || !reachable(guest)) continue;
        engine::Handle<Guest> who(guest);
        if (!WalkTo(BesideGuest(guest), 0.15f)) {
            unreached(guest);
            return fail("ordering: " + lastFailure);
        }
        // The order counts as taken once the guest starts waiting for its food.
        if (!Play([&] { return !who || who->_waitEat; }, 60 * 5, "the order taken")) return fail("the order was not taken");
        // The result is ignored on purpose: if the player is still held after 120 frames, the next
        // turn waits in its own branch.
        Play([&] { return PlayerCanMove(); }, 60 * 2, "the player free after the order");
        return finish(Turn::TookOrder);
    }
    CheckOutManager* checkout = CheckOutManager::Instance();
    Station* counter = CheckOutStation();
    // A lambda and not a stored flag, because it is asked again after the walk to the station,
    // when the queue may have changed.
    auto paymentWaits = [&] { return checkout && counter && checkout->CheckOutReady(); };
    // 4. Cook while tickets wait. When the way to the station is blocked (a long checkout line
    //    can stand across it), take the payments first instead of standing still.
    if (!hands->_food && !hands->_isCooking) {
        if (const Food* ticket = FirstTicket()) {
            Station* station = FirstStationOf(ticket->_foodType);
            if (!station || !station->gameObject()->activeInHierarchy()) return fail("no shown station for the ticket");
            if (WalkTo(StandPoint(station), 0.15f)) {
                if (!Play([&] { return CookingListOpen(); }, 60 * 2, "the cooking list"))
                    return fail("the cooking list did not open at " + station->gameObject()->name());
                // The open list is handled by the first branch of a new call, so the walk and the
                // cooking count as one turn in the tally.
                return PlayerTurn();
            }
            // With a payment waiting, the failed walk is dropped and the turn falls through to the
            // checkout; otherwise it is reported.
            if (!paymentWaits()) return fail("cooking: " + lastFailure);
        }
    }
    // 5. Take a payment at the checkout.
    if (paymentWaits()) {
        // Remembered before the walk: the payment shows as this guest no longer being first. With
        // A and B queued, the wait ends when B is in front or the queue is empty.
        engine::Handle<Guest> head = checkout->_guestQueue.front();
        if (!WalkTo(StandPoint(counter), 0.15f)) return fail("checkout: " + lastFailure);
        if (!Play(
                [&] {
                    return checkout->_guestQueue.empty() || !(checkout->_guestQueue.front() == head);
                },
                60 * 5, "the payment"))
            return fail("the payment was not taken");
        return finish(Turn::TookPayment);
    }
    // Nothing to do: 15 frames pass so that a loop of turns moves the game along.
    Play([] { return false; }, 15, "a moment");
    return finish(Turn::Waited);
}

// ---- The ledger ----

void RestaurantFixture::Ledger::Fault(std::string text) {
    // Keeps the first 20 and drops the rest, so a rule broken in every frame can't flood the
    // report or push out the earliest cause.
    if (faults.size() < 20) faults.push_back(std::move(text));
}

// Compares each guest with what the previous look recorded and stamps the steps of its visit:
// seated, ordered, served, queued, paid, left. A negative stamp means the step hasn't been seen.
// The checks rely on being called once per frame.
void RestaurantFixture::Watch() {
    if (!ledger.watching) return;
    const double now = gameTime();
    const std::vector<Guest*> guests = Guests();
    ledger.maxGuests = std::max(ledger.maxGuests, static_cast<int>(guests.size()));
    // One guest more than there are seats is tolerated: 4 seats allow 5 guests, and the sixth is a
    // fault.
    if (static_cast<int>(guests.size()) > ledger.seats + 1)
        ledger.Fault(At(now) + ": " + std::to_string(guests.size()) + " guests for " + std::to_string(ledger.seats) +
                     " seats");

    long long paidNow = 0;
    // Built afresh from the guests seen now; comparing it with the previous map below shows who
    // has gone.
    std::unordered_map<engine::Handle<Guest>, std::size_t> open;
    for (Guest* guest : guests) {
        engine::Handle<Guest> handle(guest);
        auto found = ledger.open.find(handle);
        // A guest back in the pool may be taken out again in the same frame: a paid guest who
        // no longer walks out is a new visit.
        if (found != ledger.open.end()) {
            Visit& old = ledger.visits[found->second];
            if (old.paid >= 0 && guest->_curTarget != Guest::EAITarget::ExitPos) {
                old.left = now;
                // Erasing invalidates the iterator, so it is set to end, which also sends the
                // guest into the new-visit branch below.
                ledger.open.erase(found);
                found = ledger.open.end();
            }
        }
        std::size_t index;
        if (found == ledger.open.end()) {
            // Visits are referred to by index, which stays right while the list grows.
            index = ledger.visits.size();
            ledger.visits.emplace_back();
            Visit& fresh = ledger.visits.back();
            fresh.created = now;
            fresh.lastProgress = now;
            fresh.lastPosition = guest->gameObject()->transform()->position();
            // 4 s apart, one frame of slack.
            if (index > 0 && now - ledger.visits[index - 1].created < 4.0 - 0.02)
                ledger.Fault(At(now) + ": a guest only " + At(now - ledger.visits[index - 1].created) +
                             " after the previous one");
        } else {
            index = found->second;
        }
        open[handle] = index;
        Visit& v = ledger.visits[index];
        const glm::vec3 at = guest->gameObject()->transform()->position();
        const int signature = Signature(*guest);
        // A change of state or a move of more than 1 cm since the last look counts as progress;
        // StuckGuests measures from this moment.
        if (signature != v.signature || glm::length(at - v.lastPosition) > 0.01f) v.lastProgress = now;
        v.lastPosition = at;

        if (v.seated < 0 && v.ordered < 0 && guest->_curTarget == Guest::EAITarget::EatPos && !guest->_waitOrder) {
            // On its way to the seat: walking on the navigation mesh.
            const engine::NavMeshAgent* agent = guest->_agent.Get();
            // The first 0.1 s after a guest appears is not judged. Once cleared, the flag stays
            // cleared for the visit.
            if (now - v.created > 0.1 && (!agent || !agent->enabled() || !agent->isOnNavMesh())) v.walkedOnMesh = false;
        }
        if (v.seated < 0 && guest->_waitOrder) {
            v.seated = now;
            const Chair* chair = guest->_sitChair.Get();
            engine::SceneObject* sit = chair ? chair->gameObject()->FindChild("SitPos") : nullptr;
            // The guest must be within 5 cm of the chair's "SitPos" when it starts waiting to
            // order; a missing chair or marker counts as not seated properly.
            if (!sit || glm::length(sit->transform()->position() - at) > 0.05f) v.satAtSeat = false;
        }
        if (v.ordered < 0 && guest->_waitEat) {
            v.ordered = now;
            v.dish = guest->_foodType;
        }
        // Tested after the ordering step, so a visit can't be served before its order was seen.
        // The eating time is read at this moment for the check below.
        if (v.ordered >= 0 && v.served < 0 && !guest->_waitEat) {
            v.served = now;
            v.eatTime = guest->_eatTime;
        }
        if (v.served >= 0 && v.queued < 0 && guest->_curTarget == Guest::EAITarget::QueuePos) {
            v.queued = now;
            const double expected = Common::GetGuestEatSpeed();
            // The measured time may be off by 0.05 s, since it is seen in whole frames, while the
            // guest's own figure must match to 0.0001. With 5 s expected, 5.04 s passes and 5.06 s
            // is a fault.
            if (std::abs((v.queued - v.served) - expected) > 0.05 || std::abs(v.eatTime - expected) > 1e-4)
                ledger.Fault(At(now) + ": a guest ate for " + At(v.queued - v.served) + " (eat time " +
                             std::to_string(v.eatTime) + "), not " + At(expected));
        }
        if (v.queued >= 0 && v.paid < 0 && guest->_curTarget == Guest::EAITarget::ExitPos) {
            v.paid = now;
            v.bigEater = guest->_isDoubleMenu;
            // A dish with no income counts as -1, so it lowers the sum instead of passing as a
            // free meal. An income of 30 gives 60 for a double menu.
            const int income = Common::GetFoodIncome(guest->_foodType).value_or(-1);
            v.amount = income * (v.bigEater ? 2 : 1);
            paidNow += v.amount;
            ++ledger.payments;
            ledger.bigEaterPayments += v.bigEater ? 1 : 0;
        }
        // Stored last, because the progress test above needs the previous look's value.
        v.signature = signature;
    }
    // Whoever was open at the last look and isn't in the new map has left. This must run before
    // the new map replaces the old one.
    for (const auto& [handle, index] : ledger.open) {
        if (open.contains(handle)) continue;
        Visit& v = ledger.visits[index];
        v.left = now;
        if (v.paid < 0) ledger.Fault(At(now) + ": a guest left without paying");
    }
    ledger.open = std::move(open);

    ledger.paid += paidNow;
    const int money = Economy() ? Economy()->Money() : 0;
    // The balance must have changed by exactly the payments seen in this look: 100 to 160 fits one
    // payment of 60. Money spent or granted in between is therefore reported too.
    if (money - ledger.lastMoney != paidNow)
        ledger.Fault(At(now) + ": money went from " + std::to_string(ledger.lastMoney) + " to " + std::to_string(money) +
                     " while the payments came to " + std::to_string(paidNow));
    // Updated even after a mismatch, so one wrong change is reported once and not again in each
    // later frame.
    ledger.lastMoney = money;

    // The order book balances, per dish.
    if (MenuController* book = MenuController::Instance()) {
        if (ledger.dropStaleTickets) book->DropStaleTickets();
        // Joins the dishes in the book with those guests wait for; a dish the book has lost would
        // otherwise go unchecked.
        std::vector<EFoodType> dishes;
        for (const auto& [dish, tickets] : book->_FoodDic) dishes.push_back(dish);
        for (const Guest* guest : guests)
            if (guest->_waitEat && std::find(dishes.begin(), dishes.end(), guest->_foodType) == dishes.end())
                dishes.push_back(guest->_foodType);
        for (EFoodType dish : dishes) {
            const int tickets = Tickets(dish), flying = DishesInFlight(dish), waiting = GuestsWaitingFor(dish);
            // Each waiting guest needs one ticket or one dish on its way: 2 tickets and 1 dish
            // match 3 waiting guests. Too many is as much a fault as too few.
            if (tickets + flying != waiting)
                ledger.Fault(At(now) + ": " + std::string(EFoodTypeName(dish)) + ": " + std::to_string(tickets) +
                             " tickets + " + std::to_string(flying) + " dishes for " + std::to_string(waiting) +
                             " waiting guests");
        }
    }
}

// Looks at visits still open at the last Watch, so guests who have left don't appear. The number
// in the text is the index into ledger.visits.
std::vector<std::string> RestaurantFixture::StuckGuests(double seconds) const {
    std::vector<std::string> stuck;
    const double now = gameTime();
    for (const auto& [handle, index] : ledger.open) {
        const Visit& v = ledger.visits[index];
        if (now - v.lastProgress > seconds)
            stuck.push_back("guest " + std::to_string(index) + " (" + (handle ? handle->gameObject()->name() : "gone") +
                            ") unchanged since " + At(v.lastProgress));
    }
    return stuck;
}
