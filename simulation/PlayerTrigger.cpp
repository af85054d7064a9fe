/*
 * Turns the player's physics contacts into timed or immediate jobs and into carrying furniture.
 * Standing in a zone starts a job, and leaving a trigger cancels a running progress. A carry goes
 * CarryEBox, FinishCarryBox (lift), OpenEBox, ShowFurnitureModel, contact with the slot, then
 * FinishCarryBox again, which calls PlaceFurniture. _ebox, _furnitureTarget and _food say what the
 * hands hold, and the order in which they are set and reset tells the stages apart. _isProgress
 * marks a running progress; _isInteractive keeps a finished job from starting again on the spot.
 */
#include "simulation/PlayerTrigger.h"

#include <algorithm>
#include <string>

#include "core/CFunc.h"
#include "core/Const.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UpDataBase.h"
#include "engine/frame/Engine.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/Tweens.h"
#include "services/TDAnalytic.h"
#include "simulation/ArrowHint.h"
#include "simulation/AudioManager.h"
#include "simulation/CameraController.h"
#include "simulation/CheckOutManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExpressBox.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/Furniture.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/MenuController.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "simulation/ports/CookingPort.h"
#include "simulation/ports/DrawCardPort.h"
#include "simulation/ports/ExtraRewardPort.h"
#include "simulation/ports/GuidePort.h"
#include "simulation/ports/HudPort.h"
#include "simulation/ports/LoadingPort.h"
#include "simulation/ports/UnlockScenePort.h"

namespace {
// Invoke and CancelInvoke name their methods by these strings, so a method used that way has to be
// listed here under the same text.
const bool registered = engine::TypeRegistry::Register<PlayerTrigger>("PlayerTrigger")
                            .Field("_agent", &PlayerTrigger::_agent)
                            .Field("_collider", &PlayerTrigger::_collider)
                            .Field("_furnDown", &PlayerTrigger::_furnDown)
                            .Field("_progress", &PlayerTrigger::_progress)
                            .Field("_arrowHintObj", &PlayerTrigger::_arrowHintObj)
                            .Message("FinishCarryBox", &PlayerTrigger::FinishCarryBox)
                            .Message("SetCanMove", &PlayerTrigger::SetCanMove)
                            .Message("ShowArrowHint", &PlayerTrigger::ShowArrowHint)
                            .Message("StopArrowHint", &PlayerTrigger::StopArrowHint)
                            .Message("BreakReadyMove", &PlayerTrigger::BreakReadyMove)
                            .Done();

// Seconds a progress has to run. kDoorTime serves both kinds of door and the money heap.
constexpr float kCheckOutTime = 3.0f;
constexpr float kDoorTime = 0.8f;
constexpr int kVibrateMs = 30;
// Text and placement of the tutorial's hint at the cooking list.
constexpr int kCookingDialogue = 409;
constexpr int kCircleMask = 2;
constexpr int kRectMask = 1;
// The first restaurant's tutorial shows the furniture upgrades once this piece is placed.
constexpr int kUpgradeGuidePiece = 1001;
constexpr int kUpgradeDialogue = 1024;
// EExtraReward::MoneyHeap.
constexpr int kMoneyHeapReward = 1;

// Standing means the stick is at rest or the player is frozen: PlayerMove lowers _moving in both
// cases. It says nothing about the body's real speed.
bool Standing() { return !PlayerMove::Instance()->_moving; }
}  // namespace

PlayerTrigger* PlayerTrigger::Find() {
    // Guests, slots and the kitchen ask every frame; a search of the whole scene each time was
    // most of a full restaurant's frame. The player found last answers while it lives.
    static engine::Handle<PlayerTrigger> last;
    // A player that is alive but switched off in the hierarchy is not accepted from the cache; the
    // loaded scenes are searched instead.
    if (PlayerTrigger* known = last.Get(); known && lmono::IsLive(known) && known->gameObject()->activeInHierarchy())
        return known;
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    for (PlayerTrigger* found : running->scenes().FindObjectsOfType<PlayerTrigger>())
        if (lmono::IsLive(found)) {
            last = found;
            return found;
        }
    return nullptr;
}

// A handle whose object was destroyed tests false, so a lost box, piece or dish counts as not
// held.
bool PlayerTrigger::HandsEmpty() const { return !_ebox && !_furnitureTarget && !_food; }

// Counts the screen layer's direct children that are switched on. Callers read a result of 1 or
// less as no screen open besides the HUD. The child list is kept between calls, because
// OnTriggerStay asks again and again.
int PlayerTrigger::GetActiveUICount() {
    actCount = 0;
    // A screen layer rebuilt since (a new boot scene) leaves dead entries: read it again.
    const bool stale = std::any_of(_actUIList.begin(), _actUIList.end(), [](const auto& t) { return !t; });
    if (_actUIList.empty() || stale) {
        _actUIList.clear();
        if (engine::SceneObject* layer = engine::SceneObject::Find(kShowLayerPath))
            for (const auto& child : layer->children()) _actUIList.emplace_back(child->transform());
    }
    for (const auto& entry : _actUIList)
        if (engine::Transform* t = entry.Get(); t && t->gameObject()->activeSelf()) ++actCount;
    return actCount;
}

void PlayerTrigger::RefreshProgress(bool isOpen, float value) { ShowProgress(_progress.Get(), isOpen, value); }

// A missing image is ignored. On closing, the value is not used.
void PlayerTrigger::ShowProgress(engine::Image* image, bool isOpen, float value) {
    if (!image) return;
    engine::SceneObject* go = image->gameObject();
    if (!isOpen) {
        go->SetActive(false);
        return;
    }
    if (!go->activeSelf()) go->SetActive(true);
    image->SetFillAmount(value);
}

void PlayerTrigger::ClearProgressState() {
    if (_isProgress) {
        // Lowered before the kill, so a completion arriving during it would find the progress over
        // and do nothing. Kill(false) stops the tween without completing it: no guest is served
        // and no scene is loaded, while an OnKill callback such as StartOutDoor's still gets its
        // turn.
        _isProgress = false;
        _progressTween.Kill(false);
        _progressTween = {};
        RefreshProgress(false, 0.0f);
        PlayerAniState* ani = PlayerAniState::Instance();
        // Only the checkout raises the order animation, so a cancelled door or heap progress skips
        // this.
        if (ani->IsPlayOrder()) ani->StopOrderAni();
    }
    // Lowered even when no progress runs: after a finished door or heap job this is what lets the
    // zone work again, once the player has left it.
    _isInteractive = false;
}

// Tries the target itself, then the nearest walkable point within 100 units of it. With no
// walkable point that near, the answer is the straight line from the player to the target, two
// points. It is empty when the nearest point cannot be reached either, so callers must allow for
// no corners.
std::vector<glm::vec3> PlayerTrigger::GetPath(const glm::vec3& target) {
    engine::NavigationSystem& nav = engine::NavigationSystem::Instance();
    const glm::vec3 from = transform()->position();
    std::vector<glm::vec3> corners;
    if (nav.CalculatePath(from, target, corners)) return corners;
    glm::vec3 nearest(0.0f);
    if (!nav.SamplePosition(target, 100.0f, nearest)) return {from, target};
    // The failed first attempt may have left corners behind.
    corners.clear();
    if (!nav.CalculatePath(from, nearest, corners)) corners.clear();
    return corners;
}

// Fills the progress image from 0 to 1 over the duration. onComplete runs only when the time ran
// out without a cancel; onKill goes to the tween itself. Callers check _isProgress first, since a
// second start would overwrite _progressTween and leave the earlier tween running without a way to
// stop it.
void PlayerTrigger::StartProgress(float duration, std::function<void()> onComplete, std::function<void()> onKill,
                                  bool cancelOnMove) {
    _isProgress = true;
    // The callbacks hold a handle instead of this, because the player can be destroyed with its
    // scene while the tween lives on.
    engine::Handle<PlayerTrigger> self(this);
    _progressTween = engine::Tweens::Float(0.0f, 1.0f, duration,
                                           [self, cancelOnMove](float value) {
                                               PlayerTrigger* trigger = self.Get();
                                               if (!trigger) return;
                                               // Drawn before the cancel test: the other way round,
                                               // the image just hidden by ClearProgressState would
                                               // be shown again. A checkout left after 1.2 of its 3
                                               // seconds reaches 0.4 and is then hidden.
                                               trigger->RefreshProgress(true, value);
                                               if (cancelOnMove && !Standing()) trigger->ClearProgressState();
                                           })
                         .SetEase(engine::Ease::Linear)
                         .SetTarget(engine::Handle<engine::Object>(this))
                         .OnComplete([self, done = std::move(onComplete)] {
                             PlayerTrigger* trigger = self.Get();
                             if (!trigger || !trigger->_isProgress) return;
                             AudioManager::Instance()->Vibrator(kVibrateMs);
                             // The state is cleared before the callback runs, so the callback may
                             // start another progress or change the scene without this ending
                             // wiping it out.
                             trigger->_isProgress = false;
                             trigger->_progressTween = {};
                             trigger->RefreshProgress(false, 0.0f);
                             if (done) done();
                         });
    if (onKill) _progressTween.OnKill(std::move(onKill));
}

// Comes again for as long as the player stays inside, so each branch carries a guard that stops
// its job from starting twice. A box or a piece in hand turns off all of them; a dish is tested
// only where it matters.
void PlayerTrigger::OnTriggerStay(engine::Collider* other) {
    if (!other || _ebox || _furnitureTarget) return;
    // Zones are told apart by tag, street doors by object name. The cooking branch matches
    // "Station" as part of the tag, so it has to exclude the checkout and the street door, whose
    // tags contain it too.
    const std::string& tag = other->tag();
    const std::string& name = other->gameObject()->name();

    // 1. A cooking station opens the cooking list when no chef is hired.
    if (tag.find("Station") != std::string::npos && tag != "CheckOutStation" && tag != "OutDoorStation") {
        // _isCooking keeps the list from being opened again on the next step in the zone.
        if (!_isCooking && MenuController::Instance()->HasMenuGuest() && !_food && Standing() && !Common::HasChef() &&
            GetActiveUICount() <= 1) {
            _isCooking = true;
            Port<CookingPort>::Get().Open();
            Port<CookingPort>::Get().ShowFoodRequest();
            CookingGuide();
        }
    }
    // 2. The checkout takes the head of the line's money when no cashier is hired.
    if (tag == "CheckOutStation") {
        // _isInteractive is not involved here, so when one guest is done and the next is ready,
        // the checkout goes on without the player stepping out and in again.
        if (Standing() && !_isProgress && CheckOutManager::Instance()->CheckOutReady() && !Common::HasCashier() &&
            !Port<DrawCardPort>::Get().Active())
            StartCheckOut();
    }
    // 3. The food counter hands over the dish put there last.
    if (tag == "FoodCounter") {
        // Immediate, with no progress. PickUpFood sets _food, which holds this branch to one dish
        // at a time.
        if (Standing() && !FoodController::Instance()->_foodStationList.empty() && !_food) PickUpFood();
    }
    // 4. The restaurant's door to the street.
    if (tag == "OutDoorStation") {
        if (Standing() && !_isProgress && !Port<LoadingPort>::Get().Active() && HandsEmpty()) StartOutDoor();
    }
    // 5. A restaurant's door in the street.
    if (name.find("outscene") != std::string::npos) {
        // Without _isInteractive the unlock screen would open again right after being closed, as
        // the player still stands at the door.
        if (Standing() && !_isProgress && !Port<LoadingPort>::Get().Active() &&
            !Port<UnlockScenePort>::Get().Active() && !_isInteractive)
            StartSceneDoor(name);
    }
    // 6. The money heap.
    if (tag == "MoneyHeap") {
        if (!_isProgress && Standing() && !_isInteractive && HandsEmpty()) StartMoneyHeap();
    }
}

// The collider is not looked at: leaving any trigger cancels the running progress, whichever zone
// started it.
void PlayerTrigger::OnTriggerExit(engine::Collider*) { ClearProgressState(); }

// Runs only with the tutorial on, in the first restaurant and while the first guest is being
// shown. The line on the floor gives way to a mask around the food to tap.
void PlayerTrigger::CookingGuide() {
    if (!NoviceController::Instance()->isOpenNovice || !CameraController::Instance()->_isFirstGuest) return;
    if (Common::GetCurSceneName() != Common::GetFirstSceneName()) return;
    NoviceController::Instance()->CloseLineGuide();
    Port<GuidePort>::Get().OpenGuideMask(kCircleMask, Port<CookingPort>::Get().GetGuideFood());
    Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 300.0f, 0.0f), kCookingDialogue, {}, true);
}

void PlayerTrigger::StartCheckOut() {
    CheckOutManager* checkout = CheckOutManager::Instance();
    if (!checkout->_guestQueue.empty())
        if (Guest* first = checkout->_guestQueue.front().Get()) {
            glm::vec3 look = first->transform()->position();
            // The guest's height is replaced by the player's, so the body turns about the vertical
            // axis only. Equal positions are skipped, because LookAt would have no direction.
            look.y = transform()->position().y;
            if (look != transform()->position()) transform()->LookAt(look);
        }
    // Raised before the progress starts, so a cancel on the first update already finds it playing
    // and stops it through ClearProgressState.
    PlayerAniState::Instance()->PlayOrderAni();
    if (Port<GuidePort>::Get().Active()) Port<GuidePort>::Get().Hide();
    StartProgress(
        kCheckOutTime,
        [] {
            // A progress that completes does not pass through ClearProgressState, so the order
            // animation has to be ended here.
            PlayerAniState::Instance()->StopOrderAni();
            GameData* economy = GameData::Instance();
            const auto& purchased = *economy->_purchasedFurnitureDic;
            // Asked before GuestDequeue, whose payment would end the state tested for: exactly
            // five pieces in the first entry and no money yet.
            if (!purchased.empty() && purchased.begin()->second.size() == 5 && economy->Money() == 0)
                TDAnalytic::CompleteGuide("cashFirst");
            CheckOutManager::Instance()->GuestDequeue();
        },
        {}, true);
}

// The counter must not be empty, since back() on an empty list is undefined; OnTriggerStay tests
// that before calling.
void PlayerTrigger::PickUpFood() {
    auto& counter = FoodController::Instance()->_foodStationList;
    Food* food = counter.back().Get();
    // Only the dead entry is dropped in this call. The player still stands at the counter, so the
    // next step tries the dish before it.
    if (!food) {
        engine::Log::Warning("PlayerTrigger: a dish on the food counter is gone; dropped from the counter");
        counter.pop_back();
        return;
    }
    PlayerAniState* ani = PlayerAniState::Instance();
    _food = food;
    // Parented first and then zeroed locally, so the dish takes the hold point's pose exactly; the
    // quaternion is the identity, with w first.
    food->transform()->SetParent(ani->_holdFoodPos.Get(), false);
    food->transform()->SetLocalPosition(glm::vec3(0.0f));
    food->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // From now on OnAnimatorIK keeps the right hand on the hold point.
    ani->_curIKLimit = EIKLimit::RightHand;
    const Guest* guest = food->_guest.Get();
    Port<HudPort>::Get().RefreshWaiterServerCount(false, guest ? guest->_gender : EGender::None);
    // Searched for instead of popped, so the right entry is removed even if the list has changed
    // since back() was read.
    if (auto it = std::find(counter.begin(), counter.end(), engine::Handle<Food>(food)); it != counter.end())
        counter.erase(it);
    // The stored key makes this a one-time step: the guide line is closed for the first dish only,
    // across sessions.
    if (!engine::StoredSettings::HasKey("ChefFirstFood")) {
        engine::StoredSettings::SetInt("ChefFirstFood", 1);
        NoviceController::Instance()->CloseLineGuide();
    }
}

void PlayerTrigger::StartOutDoor() {
    // The HUD's buttons are locked while the progress runs, so both ways out have to unlock them:
    // the completion and the kill callback. The progress is not cancelled by walking inside the
    // zone, only by leaving it.
    Port<HudPort>::Get().SetBtnInter(false);
    engine::Handle<PlayerTrigger> self(this);
    StartProgress(
        kDoorTime,
        [self] {
            NoviceController::Instance()->CloseLineGuide();
            GameManager::Instance()->LoadOutScene();
            Port<HudPort>::Get().SetBtnInter(true);
            if (PlayerTrigger* trigger = self.Get()) trigger->_isInteractive = true;
        },
        [] { Port<HudPort>::Get().SetBtnInter(true); }, false);
}

// The first three characters of the door's name are cut off to get the scene name: "outscene2"
// gives "scene2". The min keeps substr from throwing on a name shorter than three characters.
void PlayerTrigger::StartSceneDoor(const std::string& doorName) {
    _isInteractive = true;
    StartProgress(
        kDoorTime,
        [sceneName = doorName.substr(std::min<std::size_t>(3, doorName.size()))] {
            NoviceController::Instance()->CloseLineGuide();
            GameManager* flow = GameManager::Instance();
            // Set before the branch, because LoadNextScene takes no argument and has to find the
            // name here.
            flow->_nextSceneName = sceneName;
            const auto& unlocked = *GameData::Instance()->_unlockSceneList;
            if (std::find(unlocked.begin(), unlocked.end(), sceneName) != unlocked.end()) {
                NoviceController::Instance()->CloseLineGuide();
                flow->LoadNextScene();
            } else {
                Port<UnlockScenePort>::Get().Open(sceneName);
            }
        },
        {}, false);
}

void PlayerTrigger::StartMoneyHeap() {
    // Stays raised after the offer has opened, so closing it does not bring it back until the
    // player has stepped off the heap.
    _isInteractive = true;
    StartProgress(
        kDoorTime,
        [] {
            Port<ExtraRewardPort>::Get().Open(kMoneyHeapReward);
            TDAnalytic::ShowSceneReward("scene_cash");
        },
        {}, false);
}

// ---- Carrying and placing furniture ----

namespace {
// Null when there is no data or the scene has no entry yet, so a caller has to treat null as no
// pieces.
const std::vector<int>* PlacedIn(const std::string& scene) {
    const GameData* data = GameData::Instance();
    return data && data->_unlockFurnitureDic ? data->_unlockFurnitureDic->get(scene) : nullptr;
}

bool AnyPlaced() {
    const GameData* data = GameData::Instance();
    return data && data->_unlockFurnitureDic && !data->_unlockFurnitureDic->empty();
}

// Pieces standing in the first entry of the placed-furniture map.
int FirstEntryCount() {
    // Which entry comes first is up to the map's order and not to the current scene.
    const GameData* data = GameData::Instance();
    if (!data || !data->_unlockFurnitureDic || data->_unlockFurnitureDic->empty()) return 0;
    return static_cast<int>(data->_unlockFurnitureDic->begin()->second.size());
}

// Without its animations the lift and the set-down end after their clip's length, so a
// missing actors' bundle never leaves the player frozen with the box.
constexpr float kCarryClipTime = 0.5f;
// An animator without a state machine plays no clip and so reports no clip end; callers then use
// the timer.
bool Animated(const engine::Animator* animator) { return animator && animator->controller() != nullptr; }

void SetWalking(engine::Animator* animator, bool walking) {
    if (animator && animator->GetBool("IsWalking") != walking) animator->SetBool("IsWalking", walking);
}

constexpr float kReadyMoveDelay = 0.5f;
const char* const kPlaceSteps[] = {"placeFirst", "placeSecond", "placeThird", "placeFourth", "placeFifth", "placeSelf"};
}  // namespace

// Raised from inside the controller's step, possibly many times for one box; HandsEmpty lets only
// the first contact through. PlayerMove::Move tests _canMove again after its step for this reason.
void PlayerTrigger::OnControllerColliderHit(engine::ControllerColliderHit& hit) {
    engine::Collider* other = hit.collider;
    if (!other || other->tag() != Const::Tag_EBox || !HandsEmpty()) return;
    ExpressBox* box = other->gameObject()->GetComponent<ExpressBox>();
    if (!box) return;
    CarryEBox(box);
}

void PlayerTrigger::CarryEBox(ExpressBox* ebox) {
    if (!ebox || !HandsEmpty()) return;
    // A box with no piece left to place is not lifted: the player would carry it for ever.
    GameManager* flow = GameManager::Instance();
    if (!flow) return;
    // Used as a probe: with a piece left to place, this leaves it in _furnitureTarget, which
    // HandsEmpty has just shown to hold nothing.
    flow->GetNextFurniture();
    if (!_furnitureTarget.Get()) {
        Fun::LogError("PlayerTrigger.CarryEBox: no piece is left to place, the box stays");
        return;
    }
    // The probe's answer is dropped again, so during the lift only _ebox is set. FinishCarryBox
    // picks the piece anew once the box is in the hand.
    _furnitureTarget.Reset();
    // Kinematic and without a collider, the box neither falls nor pushes against the player while
    // it is carried.
    if (engine::Rigidbody* body = ebox->_rigidbody.Get()) body->SetIsKinematic(true);
    if (engine::Collider* col = ebox->_collider.Get()) col->SetEnabled(false);
    PlayerAniState* ani = PlayerAniState::Instance();
    engine::Animator* animator = ani ? ani->Bound() : nullptr;
    // Frozen for the whole lift; FinishCarryBox starts the timer that frees the player again.
    if (PlayerMove* move = PlayerMove::Instance()) move->SetMoveState(false);
    SetWalking(animator, false);
    // Set before the clip starts, because FinishCarryBox tells a lift from a set-down by this
    // handle.
    _ebox = ebox->gameObject();
    if (animator) {
        animator->CrossFadeInFixedTime(PlayerAniState::IdleHash, 0.0f);
        animator->SetBool("IsCarry", true);
    }
    if (!Animated(animator)) EndCarryClipLater();
    if (!AnyPlaced()) TDAnalytic::CompleteGuide("pickupFirst");
}

void PlayerTrigger::EndCarryClipLater() {
    // The player's body touches a slot with more than one collider: one clip end per carry.
    CancelInvoke("FinishCarryBox");
    Invoke("FinishCarryBox", kCarryClipTime);
}

// Both clips end here: with a live box it is the lift, otherwise the set-down. The opening test
// compares with empty handles instead of testing for life, so a piece destroyed midway still gets
// through and PlaceFurniture can free the hands.
void PlayerTrigger::FinishCarryBox() {
    // A clip ending with nothing ever taken up (the carry was cleared when the restaurant was
    // left) is no lift and no set-down: it must not free a player the game keeps frozen.
    if (_ebox == engine::Handle<engine::SceneObject>() && _furnitureTarget == engine::Handle<FurnitureTarget>())
        return;
    if (PlayerMove* move = PlayerMove::Instance()) move->SetMoveState(false);
    // One timer at a time: a second clip end restarts the half second instead of freeing the
    // player early.
    CancelInvoke("SetCanMove");
    Invoke("SetCanMove", kReadyMoveDelay);
    engine::SceneObject* boxObj = _ebox.Get();
    if (boxObj) {
        AudioManager::Instance()->PlayAudioClip("move_furniture", false, 0.0f);
        PlayerAniState* ani = PlayerAniState::Instance();
        if (engine::Transform* bind = ani ? ani->_bindPos.Get() : nullptr) {
            // Parent first, then zero the local pose, so the box sits exactly on the bind point.
            boxObj->transform()->SetParent(bind, false);
            boxObj->transform()->SetLocalPosition(glm::vec3(0.0f));
            boxObj->transform()->SetLocalEulerAngles(glm::vec3(0.0f));
        }
        if (CreateExpressBox* boxes = CreateExpressBox::Instance())
            for (const auto& other : boxes->_sceneEBoxList)
                if (ExpressBox* b = other.Get(); b && b->gameObject() != boxObj)
                    if (engine::Rigidbody* body = b->_rigidbody.Get()) {
                        body->SetUseGravity(false);
                        body->SetUseGravity(true);
                    }
        // Now box and piece are both set. OnTriggerEnter asks for no box before a set-down, so an
        // unopened box cannot be placed on its slot.
        GameManager::Instance()->GetNextFurniture();
        if (ExpressBox* box = boxObj->GetComponent<ExpressBox>()) box->HighEffectState(false);
        NoviceController* novice = NoviceController::Instance();
        // The guide line leads to the slot for the tutorial's first pieces: with five placed, the
        // box in hand brings the sixth, the last one guided.
        if (FurnitureTarget* target = _furnitureTarget.Get(); target && novice && novice->isOpenNovice &&
                                                                 Common::GetCurSceneName() == Common::GetFirstSceneName() &&
                                                                 (!AnyPlaced() || FirstEntryCount() <= 5))
            novice->OpenLineGuide(target->transform());
        return;
    }
    // End of the set-down.
    PlaceFurniture(_furnitureTarget.Get());
}

// Two contacts matter while carrying: the opening zone with a box in hand, and the slot with an
// opened piece in hand.
void PlayerTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == Const::Tag_OpenFurniture && _ebox.Get()) {
        OpenEBox();
        return;
    }
    if (tag == "Prop" && !_ebox && _furnitureTarget.Get()) {
        FurnitureTarget* target = other->gameObject()->GetComponent<FurnitureTarget>();
        // Only the slot of the carried piece answers, and only while nothing stands there;
        // brushing against other slots does nothing.
        if (!target || target != _furnitureTarget.Get() || target->_isUnlock) return;
        if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(false);
        // The finger that walked the player in lets go: after the set-down it must press again,
        // or the player would walk on through the placed piece.
        if (PlayerMove* move = PlayerMove::Instance())
            if (engine::Joystick* stick = move->JoystickScript.Get()) stick->Reset();
        PlayerAniState* ani = PlayerAniState::Instance();
        engine::Animator* animator = ani ? ani->Bound() : nullptr;
        // With no state machine the timer takes the place of the clip's end. An animator that
        // lacks only its controller still gets the parameters below.
        if (!Animated(animator)) {
            EndCarryClipLater();
            if (!animator) return;
        }
        animator->SetBool("IsCarry", false);
        const engine::CapsuleCollider* capsule = _collider.Get();
        // The slot counts as high when it lies more than half the capsule above the player's
        // position. With a height of 1.8 and the player at 0 the limit is 0.9: a slot at 1.2 gives
        // 1, one on the floor gives -1.
        const float half = capsule ? capsule->height() * 0.5f : 0.0f;
        const bool high = target->transform()->position().y > transform()->position().y + half;
        animator->SetFloat("IsPutUp", high ? 1.0f : -1.0f);
    }
}

void PlayerTrigger::OpenEBox() {
    engine::SceneObject* boxObj = _ebox.Get();
    ExpressBox* box = boxObj ? boxObj->GetComponent<ExpressBox>() : nullptr;
    if (!box) return;
    box->Open();
    AudioManager* audio = AudioManager::Instance();
    audio->PlayAudioClip("open_box", false);
    audio->Vibrator(kVibrateMs);
    // The active stations stay hidden while the piece is carried; PlaceFurniture brings them back,
    // on its failing path as well.
    HideActStation();
    PlayerAniState* ani = PlayerAniState::Instance();
    // Clears the 1 or -1 left by the previous set-down, so the parameter is neutral until the next
    // slot is reached.
    if (engine::Animator* animator = ani ? ani->Bound() : nullptr)
        if (animator->GetFloat("IsPutUp") != 0.0f) animator->SetFloat("IsPutUp", 0.0f);
}

void PlayerTrigger::ShowFurnitureModel() {
    // Dropped first: from here on OnTriggerEnter accepts the slot, and the next FinishCarryBox
    // counts as the set-down.
    _ebox.Reset();
    FurnitureTarget* target = _furnitureTarget.Get();
    if (!target) {
        Fun::LogError("PlayerTrigger.ShowFurnitureModel: the opened box has no piece to place");
        return;
    }
    PlayerAniState* ani = PlayerAniState::Instance();
    if (Furniture* model = target->_furniture.Get(); model && ani && ani->_bindPos.Get())
        model->BindToPlayer(ani->_bindPos.Get());
    // The model's collider is off while it hangs on the player, and PlaceFurniture switches it on
    // again. The slot itself has to be active, or its trigger could not be met.
    target->SetModelColliderState(false);
    target->gameObject()->SetActive(true);
    target->SetLineRectState(true);
    NoviceController* novice = NoviceController::Instance();
    const std::vector<int>* placed = PlacedIn(Common::GetCurSceneName());
    bool guideLine = false;
    // With fewer than six pieces placed the tutorial's line leads to the slot; once the first
    // entry holds six, the line is closed. A scene with no entry yet takes neither path unless
    // another restaurant has six.
    if (novice && novice->isOpenNovice && Common::GetCurSceneName() == Common::GetFirstSceneName() && placed &&
        placed->size() < 6) {
        novice->OpenLineGuide(target->transform());
        guideLine = true;
    } else if (novice && AnyPlaced() && FirstEntryCount() >= 6) {
        novice->CloseLineGuide();
    }
    // The arrow is the fallback for when no line is shown, so the two hints do not compete.
    if (!guideLine && !(novice && novice->IsGuideLine())) ReadyArrowHint(target);
}

// Gives the placed piece its card and its level 1 effect. Both table rows are looked up before
// anything is written, so a missing row returns false and leaves no half-saved card.
bool PlayerTrigger::SaveFirstCard(const std::string& scene, int id) {
    const RunState& tables = RunState::Current();
    auto cards = tables.cardDic.find(scene);
    const Card* card = nullptr;
    if (cards != tables.cardDic.end())
        for (const Card& c : cards->second.cardData)
            if (c.id == std::to_string(id)) card = &c;
    if (!card) {
        Fun::LogError("PlayerTrigger: no card row for furniture " + std::to_string(id) + " in \"" + scene + "\"");
        return false;
    }
    // The card's LEVEL and rare pick the group, and the entry whose level is "1" supplies the
    // effect.
    const BuildLevel* level = nullptr;
    if (auto rows = tables.buildLevelDic.find(scene); rows != tables.buildLevelDic.end())
        for (const HierarchyBuildLevel& row : rows->second.BuildData)
            if (row.LEVEL == card->LEVEL && row.rare == card->rare)
                for (const BuildLevel& l : row.levelData)
                    if (l.level == "1") level = &l;
    if (!level) {
        Fun::LogError("PlayerTrigger: no level 1 furniture row for card " + card->name + " in \"" + scene + "\"");
        return false;
    }
    GameData::Instance()->SaveUnlockCard(id);
    // An effect number that cannot be parsed is stored as 0.
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>(card->name, EUpDataType::Fur, 1,
                                                        GameData::GetUpValueType(level->effect_type),
                                                        CFunc::ParseFloat(level->effect_num).value_or(0.0f)));
    return true;
}

// The end of a carry. The order matters: the piece is saved before it is counted, its slot is
// known to the guests before one is called, and the hands are emptied only after the last use of
// the piece's data.
void PlayerTrigger::PlaceFurniture(FurnitureTarget* target) {
    GameData* data = GameData::Instance();
    if (!target || !data) {
        // Nothing to set down: the hands are freed all the same.
        Fun::LogError("PlayerTrigger.FinishCarryBox: the piece being set down went away");
        // The same release as at the end of a normal set-down. Without it HandsEmpty or the hidden
        // stations could hold up the game; the timer started in FinishCarryBox frees the walk.
        StopArrowHint();
        _furnitureTarget.Reset();
        RecoverActStation();
        return;
    }
    const std::string scene = Common::GetCurSceneName();
    const bool first = scene == Common::GetFirstSceneName();
    const int id = target->_id;
    if (engine::ParticleSystem* down = _furnDown.Get()) {
        down->transform()->SetPosition(target->transform()->position());
        down->Play(true);
    }
    AudioManager::Instance()->PlayAudioClip("move_furniture", false, 0.0f);
    target->SetLineRectState(false);
    // The model moves from the hand to the slot before its collider comes on, so it does not push
    // the player on the way.
    if (Furniture* model = target->_furniture.Get()) model->BindToTarget(target->transform());
    target->SetModelColliderState(true);
    data->SaveUnlockFurniture(scene, id);
    // Read after the save, so the count includes this piece: setting down the fifth gives 5.
    const std::vector<int>* placed = PlacedIn(scene);
    const int placedCount = placed ? static_cast<int>(placed->size()) : 0;
    // The first five pieces of a restaurant bring their card with them.
    if (placedCount <= 5) SaveFirstCard(scene, id);
    // The count is turned into an index: 1 gives "placeFirst" and 6 gives "placeSelf". The range
    // test keeps it inside the six names.
    if (const int n = FirstEntryCount(); n >= 1 && n <= 6) TDAnalytic::CompleteGuide(kPlaceSteps[n - 1]);
    // Piece 1 of the first restaurant skips the interaction check; its hint is switched on later,
    // when piece 8 is placed.
    if (id == 1 && first) {
        data->SaveInteractData(scene, 1, 0);
    } else {
        GameManager::Instance()->CheckInteractFurniture(target);
        if (first && id == 8)
            if (const House* home = GameManager::Instance()->house())
                if (auto it = home->_furnitureDic.find(1); it != home->_furnitureDic.end())
                    if (FurnitureTarget* one = it->second.Get()) one->SetInteractHintState(true);
    }
    NoviceController* novice = NoviceController::Instance();
    const bool tutorial = novice && novice->isOpenNovice && first;
    if (tutorial && id == kUpgradeGuidePiece) {
        // The tutorial leads on to the furniture upgrades; it frees the player itself.
        CancelInvoke("SetCanMove");
        Port<HudPort>::Get().SetFurBtnActive(Common::HasUpFur());
        Port<GuidePort>::Get().OpenGuideMask(kRectMask, Port<HudPort>::Get().FurBtn());
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 200.0f, 0.0f), kUpgradeDialogue, {}, true);
    }
    if (GuestController* guests = GuestController::Instance()) {
        // The slot is added first, so a guest created on the next line can already be given it.
        // Guests are asked for from the fifth piece on: a count of 4 only adds the slot.
        guests->AddSlot(target);
        if (placedCount >= 5) guests->GenerateGuest();
    }
    // Marks the slot as taken: OnTriggerEnter and ShowArrowHint both turn away from it afterwards.
    target->_isUnlock = true;
    StopArrowHint();
    // The hands are empty from here, so the next box can be lifted.
    _furnitureTarget.Reset();
    RecoverActStation();
    Port<HudPort>::Get().CheckBtnActive();
    RunState::Current().announcements.incomeChanged();
    if (tutorial) {
        CreateExpressBox* boxes = CreateExpressBox::Instance();
        const bool noBoxes = !boxes || boxes->_sceneEBoxList.empty();
        // With boxes still waiting and at most five pieces placed, the line goes on to the next
        // box; otherwise it ends here.
        if (noBoxes || placedCount > 5) {
            novice->CloseLineGuide();
            // The fifth piece of a new restaurant: the camera shows the first guest coming in
            // while the player waits.
            if (placedCount == 5 && data->Money() == 0) {
                if (CameraController* camera = CameraController::Instance()) {
                    camera->_isFirstGuest = true;
                    camera->_guestFollow = true;
                    camera->_firstGuest.Reset();
                    if (engine::Engine* running = engine::Engine::Get()) {
                        // GenerateGuest has already run above, so a guest it made can be found
                        // now. With none there yet, _firstGuest stays empty.
                        const auto guests = running->scenes().FindObjectsOfType<Guest>();
                        if (!guests.empty()) camera->_firstGuest = guests.front();
                    }
                }
                // The timer from FinishCarryBox would otherwise free the player half a second into
                // the camera's shot.
                CancelInvoke("SetCanMove");
                if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(false);
            }
        } else if (ExpressBox* next = boxes->_sceneEBoxList.front().Get()) {
            novice->OpenLineGuide(next->transform());
        }
    }
}

// Only stations that are on are noted, so RecoverActStation does not switch on one that was off
// before. A station can stand under more than one key, hence the search before adding. The list
// starts afresh at each hide.
void PlayerTrigger::HideActStation() {
    _tempStationList.clear();
    if (StationSwitch* sw = StationSwitch::Instance())
        for (const auto& [key, handle] : sw->_stationDic)
            if (Station* st = handle.Get(); st && st->gameObject()->activeSelf() &&
                                            std::find(_tempStationList.begin(), _tempStationList.end(), handle) ==
                                                _tempStationList.end())
                _tempStationList.push_back(handle);
    for (const auto& handle : _tempStationList)
        if (Station* st = handle.Get()) st->gameObject()->SetActive(false);
}

void PlayerTrigger::RecoverActStation() {
    for (const auto& handle : _tempStationList)
        if (Station* st = handle.Get()) st->gameObject()->SetActive(true);
}

// Puts the checkout on the list that RecoverActStation switches on, for a checkout that was off
// when the stations were hidden. The first station of that name is taken, and it is not added
// twice.
void PlayerTrigger::AddCheckOutStationToTempList() {
    StationSwitch* sw = StationSwitch::Instance();
    if (!sw) return;
    for (const auto& [key, handle] : sw->_stationDic)
        if (Station* st = handle.Get(); st && st->_stationData.name == "CheckOutStation") {
            if (std::find(_tempStationList.begin(), _tempStationList.end(), handle) == _tempStationList.end())
                _tempStationList.push_back(handle);
            return;
        }
}

void PlayerTrigger::ReadyArrowHint(FurnitureTarget* ft) {
    // A new piece replaces the one waited for and restarts the delay, so an earlier timer cannot
    // fire for it too soon. Without a configuration the delay is 8 seconds.
    _pickFur = ft;
    CancelInvoke("ShowArrowHint");
    const RunState& state = RunState::Current();
    const float delay = state.config ? static_cast<float>(state.config->arrowReadyTime) : 8.0f;
    Invoke("ShowArrowHint", delay);
}

void PlayerTrigger::ShowArrowHint() {
    FurnitureTarget* target = _pickFur.Get();
    // The timer may outlast the carry. StopArrowHint does not cancel it but clears _pickFur, so a
    // late call finds no target and shows nothing.
    if (!target || target->_isUnlock) return;
    engine::SceneObject* arrowObj = _arrowHintObj.Get();
    if (!arrowObj) return;
    arrowObj->SetActive(true);
    if (ArrowHint* arrow = arrowObj->GetComponent<ArrowHint>()) {
        arrow->_target = target;
        arrow->_guide = true;
    }
}

void PlayerTrigger::StopArrowHint() {
    // Cleared even when there is no arrow object, because this is what disarms a pending
    // ShowArrowHint.
    _pickFur.Reset();
    if (engine::SceneObject* arrowObj = _arrowHintObj.Get()) {
        arrowObj->SetActive(false);
        if (ArrowHint* arrow = arrowObj->GetComponent<ArrowHint>()) {
            arrow->_target.Reset();
            arrow->_guide = false;
        }
    }
}

// The end of the delay started in FinishCarryBox; it is reached by name through Invoke.
void PlayerTrigger::SetCanMove() {
    if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(true);
}

// For whoever has to keep the player frozen beyond that delay; the caller then has to free the
// player itself.
void PlayerTrigger::BreakReadyMove() { CancelInvoke("SetCanMove"); }

// Takes the piece without any check, null included; the carry steps test the handle when they use
// it.
void PlayerTrigger::SetCurrentFurniture(FurnitureTarget* ta) { _furnitureTarget = ta; }
