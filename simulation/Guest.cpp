/*
 * Runs one restaurant guest from the entrance to the chair, through ordering, eating, queuing and
 * paying, and back into the object pool. Init sets the first walking target, and Update notices
 * each arrival and starts the step that belongs to the target. Ordering and serving go through a
 * progress bar while the player stands in the trigger, or are done by a waiter, so both routes
 * share the flags _waitOrder, _waitEat and _orderTaken. The player's _servingGuest ties the player
 * to one guest at a time. Poses, meals and idle animations are timed with Invoke, and ending a
 * life means stopping those timers and tweens too.
 */
#include "simulation/Guest.h"

#include <string>

#include <glm/geometric.hpp>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "core/ObjectPool.h"
#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "services/TDAnalytic.h"
#include "simulation/ActorAnimator.h"
#include "simulation/AudioManager.h"
#include "simulation/CameraController.h"
#include "simulation/Chair.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/GuestController.h"
#include "simulation/GuestPoint.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "simulation/Waiter.h"
#include "simulation/ports/GuidePort.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool named =
    engine::EnumNames<EGender>::Set({{"None", EGender::None}, {"Man", EGender::Man}, {"Woman", EGender::Woman}});
// The Invoke, InvokeRepeating and CancelInvoke calls below name their methods by these message
// strings, so renaming one means changing the string here and at each of those calls.
const bool registered = engine::TypeRegistry::Register<Guest>("Guest")
                            .Field("_gender", &Guest::_gender)
                            .Field("_agent", &Guest::_agent)
                            .Field("_animator", &Guest::_animator)
                            .Field("_controllerName", &Guest::_controllerName)
                            .Field("_forkObj", &Guest::_forkObj)
                            .Field("_knifeObj", &Guest::_knifeObj)
                            .Field("_coffeePos", &Guest::_coffeePos)
                            .Field("_skinList", &Guest::_skinList)
                            .Field("_serveTrigger", &Guest::_serveTrigger)
                            .Field("_doubleHint", &Guest::_doubleHint)
                            .Field("_bubble", &Guest::_bubble)
                            .Field("_menuSprite", &Guest::_menuSprite)
                            .Field("_menuIcon", &Guest::_menuIcon)
                            .Field("_staticSR", &Guest::_staticSR)
                            .Field("_cookingUI", &Guest::_cookingUI)
                            .Field("_waitTime", &Guest::_waitTime)
                            .Field("_jumpIntervalTime", &Guest::_jumpIntervalTime)
                            .Field("_jumpHeight", &Guest::_jumpHeight)
                            .Field("_jumpTime", &Guest::_jumpTime)
                            .Field("_changeTime", &Guest::_changeTime)
                            .Message("OpenChangeAni", &Guest::OpenChangeAni)
                            .Message("MenuSpriteAnim", &Guest::MenuSpriteAnim)
                            .Message("FinishOrderAni", &Guest::FinishOrderAni)
                            .Message("FinishEat", &Guest::FinishEat)
                            .Message("StartChangeAni", &Guest::StartChangeAni)
                            .Message("ExitRandomAni", &Guest::ExitRandomAni)
                            .Message("KillChangeAni", &Guest::KillChangeAni)
                            .Done();

// Animator parameter names. kIsWalking doubles as state: Update reads it back from the animator to
// know whether a walk is under way.
constexpr const char* kIsWalking = "IsWalking";
constexpr const char* kIsSit = "IsSit";
constexpr const char* kIsEat = "IsEat";
constexpr const char* kIsDrink = "IsDrink";
constexpr const char* kIsRandom = "IsRandom";
// An agent this close to its destination counts as arrived; Update then snaps the guest to the
// exact seat or queue spot.
constexpr float kArriveDistance = 0.1f;
// Seconds the player holds the order pose before FinishOrderAni takes the order. Leaving the
// trigger during that time calls the order off.
constexpr float kOrderPoseTime = 1.5f;
constexpr int kVibrateMs = 30;

// The two seat models whose sitting pose runs on the seated layer.
bool UsesSeatedLayer(const Chair* chair) {
    // Matches on part of the object's name, so a numbered copy of either seat model still counts.
    if (!chair) return false;
    const std::string& name = chair->gameObject()->name();
    return name.find("S1_Yizi01") != std::string::npos || name.find("S1_Yizi02") != std::string::npos;
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// The value of the restaurant's first big-eater buff, in percent.
float BigEaterChance() {
    // Without user data, buffs for this restaurant or a buff of this type, the chance is 0. Later
    // buffs of the same type are not added up.
    if (!UserData::inst()) return 0.0f;
    const BuffMap* buffs = UserData::inst()->buffDataDic().get(Common::GetCurSceneName());
    if (!buffs) return 0.0f;
    for (const auto& [name, buff] : *buffs)
        if (buff && buff->_buffType == EBuffType::TwoMenuPct) return buff->_buffData;
    return 0.0f;
}

engine::Transform* SeatChild(const Chair* chair, const char* name) {
    if (!chair) return nullptr;
    engine::SceneObject* child = chair->gameObject()->FindChild(name);
    return child ? child->transform() : nullptr;
}
}  // namespace

void Guest::Awake() {
    // The model's controller comes from the actors' bundle; load it the first time it is missing.
    ActorAnimator::Bind(_animator.Get(), _controllerName, true);
}

void Guest::SetBool(const char* name, bool value) { ActorAnimator::SetBool(_animator.Get(), name, value); }

bool Guest::GetBool(const char* name) const { return ActorAnimator::GetBool(_animator.Get(), name); }

// Switches the whole bubble when the model has one and the bare menu sprite otherwise. Showing
// also turns the sprite on, since it may be a separate object that was left off.
void Guest::SetBubble(bool shown) {
    SetActive(_bubble ? _bubble : _menuSprite, shown);
    if (shown) SetActive(_menuSprite, true);
}

// Hiding the bar also stops the tween that fills it, so a meal cut short does not keep driving the
// image.
void Guest::SetCookingUI(bool shown) {
    SetActive(_cookingUI, shown);
    if (!shown) _eatTween.Kill();
}

// OnTriggerStay ignores the player while this collider is disabled, so it decides whether the
// guest can be served by hand. It opens in StartOrder and closes in FinishEat.
void Guest::SetTrigger(bool on) {
    if (engine::Collider* trigger = _serveTrigger.Get()) trigger->SetEnabled(on);
}

// The flag lives on the camera, not on the guest: this holds from the first guest until the money
// effect in Exit lands and clears it.
bool Guest::IsTutorialGuest() const {
    CameraController* camera = CameraController::Instance();
    return camera && camera->_isFirstGuest;
}

// The empty check keeps two empty scene names from counting as a match.
bool Guest::InFirstRestaurant() const {
    const std::string scene = Common::GetCurSceneName();
    return !scene.empty() && scene == Common::GetFirstSceneName();
}

// Begins a new life for a fresh or pooled copy, so state left from the last one is reset here
// before the walk to the chair starts. _foodType is also reset only here, because Exit still needs
// it after the meal.
void Guest::Init(EGender gender, Chair* chair) {
    _gender = gender;
    _sitChair = chair;
    if (chair) chair->_curGuest = this;
    // A copy back from the pool starts with no bar of an earlier life.
    StopProgress();
    _orderTaken = false;
    _waitOrder = false;
    _waitEat = false;
    _isArrivedCheckOut = false;
    _isCheckOut = false;
    _arrivedAct = nullptr;
    _orderFood.Reset();
    _foodType = EFoodType::None;

    SetTrigger(false);
    SetBubble(false);
    SetCookingUI(false);

    // Turns off the skin of the last life before one is drawn at random. Range is given the list
    // size as its upper bound, and an empty list is skipped.
    for (const auto& skin : _skinList) SetActive(skin, false);
    if (!_skinList.empty()) SetActive(_skinList[engine::Random::Range(0, static_cast<int>(_skinList.size()))], true);

    GeneratePoint* points = GeneratePoint::Instance();
    if (engine::Transform* entrance = points ? points->_guestPoint.Get() : nullptr) {
        // The agent is off while the guest is moved to the entrance, so that it does not fight the
        // direct change of position. SetGuestAITarget turns it on again.
        if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
        transform()->SetPosition(entrance->position());
        transform()->SetRotation(entrance->rotation());
    }
    if (chair) SetGuestAITarget(EAITarget::EatPos, chair->transform()->position());

    _isActive = true;
    SetActive(_doubleHint, false);
    _isDoubleMenu = false;

    _eatTime = Common::GetGuestEatSpeed();
    // The tutorial guest eats in half the time: an eat time of 8 seconds becomes 4. The bar and
    // the FinishEat timer both use this value.
    if (IsTutorialGuest()) _eatTime = _eatTime / 2.0f;
    ColorDebug::LogByOrange("客人默认吃饭速度：" + CFunc::ObjToStr(12) + "当前升级数值：" + CFunc::ObjToStr(_eatTime));
}

// Starts a walk. The agent must be enabled before it is given a path, and the old path is dropped
// first. Setting the walking flag last lets Update begin to watch for the arrival.
void Guest::SetGuestAITarget(EAITarget target, const glm::vec3& position) {
    _curTarget = target;
    _targetPos = position;
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
        agent->SetEnabled(true);
        agent->ResetPath();
        agent->SetDestination(position);
    }
    SetBool(kIsWalking, true);
}

void Guest::Update() {
    if (!_isActive || !GetBool(kIsWalking)) return;
    engine::NavMeshAgent* agent = _agent.Get();
    // While a path is still being worked out the remaining distance says nothing about arrival, so
    // pending paths are waited for.
    if (!agent || !agent->enabled() || agent->pathPending() || agent->remainingDistance() > kArriveDistance) return;
    // Disabling the agent and clearing the flag before the switch makes each walk end once. A step
    // that starts another walk sets both again.
    agent->SetEnabled(false);
    SetBool(kIsWalking, false);
    switch (_curTarget) {
        case EAITarget::EatPos: {
            Chair* chair = _sitChair.Get();
            // The agent stops near the chair, so the guest is moved onto the seat mark. Without a
            // "SitPos" child he sits where he stopped, and the order still starts.
            if (engine::Transform* sit = SeatChild(chair, "SitPos")) {
                transform()->SetPosition(sit->position());
                transform()->SetRotation(sit->rotation());
            }
            StartOrder();
            break;
        }
        case EAITarget::QueuePos:
            _isArrivedCheckOut = true;
            transform()->SetPosition(_targetPos);
            if (_arrivedAct) {
                // Once per arrival.
                auto act = _arrivedAct;
                act();
            }
            break;
        case EAITarget::ExitPos:
            HideThis();
            break;
        case EAITarget::None:
            break;
    }
}

// Sits the guest down and opens the order: from here _waitOrder and the enabled trigger let the
// player start the order bar.
void Guest::StartOrder() {
    SetBool(kIsSit, true);
    // Layer 1 carries the sitting pose for these seats only; StopEatAni sets its weight back to 0
    // when the guest gets up.
    if (UsesSeatedLayer(_sitChair.Get()))
        if (engine::Animator* animator = _animator.Get(); animator && animator->layerCount() > 1)
            animator->SetLayerWeight(1, 1.0f);
    // OpenChangeAni toggles, so with a _changeTime of 5 a random idle runs from 0 to 5 seconds,
    // rests until 10, then another one starts.
    InvokeRepeating("OpenChangeAni", 0.0f, _changeTime);
    SetBubble(true);
    if (engine::SpriteRenderer* sr = _staticSR.Get()) sr->SetSprite(_menuIcon);
    InvokeRepeating("MenuSpriteAnim", 0.0f, _jumpIntervalTime);
    SetTrigger(true);
    _waitOrder = true;

    NoviceController* novice = NoviceController::Instance();
    // Tutorial step: the camera lets go of the guest, and a guide line and a dialogue point the
    // player to him. The player's input is freed only in the callback given to LerpMove.
    if (novice && novice->isOpenNovice && InFirstRestaurant() && IsTutorialGuest()) {
        CameraController* camera = CameraController::Instance();
        camera->_guestFollow = false;
        novice->OpenLineGuide(transform());
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 600.0f, 0.0f), 401, {}, true);
        camera->LerpMove([] {
            if (GameManager* gm = GameManager::Instance()) gm->SetPanGustureState(true);
        });
    }
}

// One hop up and back down. The two Yoyo loops take _jumpTime each, so a value of 0.2 gives a hop
// of 0.4 seconds.
void Guest::MenuSpriteAnim() {
    engine::SceneObject* sprite = _menuSprite.Get();
    if (!sprite) return;
    // A hop cut off midway would leave the sprite raised, so it is put back to zero before the
    // next one starts.
    _hopTween.Kill();
    sprite->transform()->SetLocalPosition(glm::vec3(0.0f));
    _hopTween = engine::TweenShortcuts::LocalMoveY(sprite->transform(), _jumpHeight, _jumpTime)
                    .SetLoops(2, engine::LoopType::Yoyo);
}

// Called on a timer, it switches between a random idle and none. A draw of 2 sets both IsRandom
// and IsRandom2, and the name is kept so that ExitRandomAni can clear that same flag.
void Guest::OpenChangeAni() {
    if (!GetBool(kIsRandom)) {
        SetBool(kIsRandom, true);
        const int n = engine::Random::Range(1, 4);
        randomAniName = "IsRandom" + std::to_string(n);
        SetBool(randomAniName.c_str(), true);
    } else {
        ExitRandomAni();
    }
}

// Stops the timer as well as the running idle; ending the idle alone would let the next tick start
// a new one.
void Guest::KillChangeAni() {
    CancelInvoke("OpenChangeAni");
    ExitRandomAni();
}

// The running timer is cancelled first. Two timers on a method that toggles would undo each
// other's idles.
void Guest::StartChangeAni() {
    CancelInvoke("OpenChangeAni");
    InvokeRepeating("OpenChangeAni", 0.0f, _changeTime);
}

// Harmless when no idle runs: the empty name is skipped, and IsRandom is simply set to false
// again.
void Guest::ExitRandomAni() {
    SetBool(kIsRandom, false);
    if (!randomAniName.empty()) SetBool(randomAniName.c_str(), false);
    randomAniName.clear();
}

void Guest::SetTableWareState(bool show) {
    SetActive(_forkObj, show);
    SetActive(_knifeObj, show);
}

void Guest::LoopMenuSpriteAnim() {
    CancelInvoke("MenuSpriteAnim");
    InvokeRepeating("MenuSpriteAnim", 0.0f, _jumpIntervalTime);
}

// Kills both the repeating timer and the hop in progress, then lowers the sprite so that the food
// icon shown next does not hang at half height.
void Guest::KillMenuSpriteAnim() {
    CancelInvoke("MenuSpriteAnim");
    _hopTween.Kill();
    if (engine::SceneObject* sprite = _menuSprite.Get()) sprite->transform()->SetLocalPosition(glm::vec3(0.0f));
}

// Runs repeatedly while the player stands in the trigger, so it keeps looking for the moment when
// a bar may start. It takes a standing player who carries no box, has no furniture target and is
// not tied to another guest.
void Guest::OnTriggerStay(engine::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player || _isProgress) return;
    engine::Collider* trigger = _serveTrigger.Get();
    if (!trigger || !trigger->enabled()) return;
    if (PlayerMove::Instance()->_moving || player->_ebox || player->_furnitureTarget || player->_servingGuest) return;
    if (_waitOrder) {
        StartProgress(ProgressKind::Order);
        return;
    }
    const Food* held = player->_food.Get();
    const Food* ticket = _orderFood.Get();
    // Compares food types, not the dish itself, so a dish of the right type fits whichever guest
    // it was made for.
    if (_waitEat && held && ticket && held->_foodType == ticket->_foodType) StartProgress(ProgressKind::Serve);
}

// Turns the player towards this guest. The target is taken at the player's own height so that he
// turns without tilting, and the turn is skipped when both stand on the same spot, where there is
// no direction to look in.
void Guest::FaceFromPlayer() {
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player) return;
    engine::Transform* t = player->transform();
    glm::vec3 target = transform()->position();
    target.y = t->position().y;
    if (glm::distance(target, t->position()) > 0.0f) t->LookAt(target);
}

// Fills the player's bar over _waitTime seconds, then finishes the order or the serving according
// to kind. _isProgress is set at once, so the next OnTriggerStay cannot start a second bar, while
// _servingGuest is set only when the tween starts.
void Guest::StartProgress(ProgressKind kind) {
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player) return;
    if (!_progressImage) _progressImage = player->_progress;
    _isProgress = true;
    // The tween's callbacks hold a handle instead of the bare pointer, and do nothing once the
    // guest is gone.
    engine::Handle<Guest> self(this);
    _progressTween.Kill();
    _progressTween =
        engine::Tweens::Float(0.0f, 1.0f, _waitTime,
                              [self](float value) {
                                  if (!self) return;
                                  if (engine::Image* image = self->_progressImage.Get()) {
                                      image->gameObject()->SetActive(true);
                                      image->SetFillAmount(value);
                                  }
                              })
            .SetEase(engine::Ease::Linear)
            .OnStart([self] {
                if (!self) return;
                self->FaceFromPlayer();
                if (PlayerTrigger* p = PlayerTrigger::Find()) p->_servingGuest = self;
            })
            .OnComplete([self, kind] {
                if (!self) return;
                if (kind == ProgressKind::Order) {
                    self->CompleteOrderProgress();
                } else {
                    self->CompleteServeProgress();
                }
            });
}

void Guest::HideProgressImage() {
    if (engine::Image* image = _progressImage.Get()) image->gameObject()->SetActive(false);
}

// The bar image belongs to the player and is shared by the guests, so it is hidden only if this
// guest had a bar running. Otherwise resetting one guest in Init would hide the bar of another.
void Guest::StopProgress() {
    const bool hadBar = _isProgress || _progressTween.IsActive();
    _isProgress = false;
    _progressTween.Kill();
    if (hadBar) HideProgressImage();
}

// The order bar is full. The order itself is not taken yet: the player is held still for the pose
// and FinishOrderAni does the rest. _servingGuest stays set until then, which lets ClearProgress
// find and cancel the pose.
void Guest::CompleteOrderProgress() {
    _isProgress = false;
    PlayerTrigger* player = PlayerTrigger::Find();
    // The player is no longer tied to this guest, so the order stays open for another try.
    if (!player || player->_servingGuest.Get() != this) {
        _waitOrder = true;
        return;
    }
    _waitOrder = false;
    HideProgressImage();
    PlayerMove::Instance()->SetMoveState(false);
    FaceFromPlayer();
    PlayerAniState::Instance()->PlayOrderAni();
    Invoke("FinishOrderAni", kOrderPoseTime);
}

// The serve bar is full. What held when the bar started may have changed while it filled, so the
// guest's wait, the player's tie and the dish are checked again before anything is handed over.
void Guest::CompleteServeProgress() {
    _isProgress = false;
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player) return;
    if (!_waitEat) {
        // A waiter served meanwhile: the player keeps the dish.
        if (player->_servingGuest.Get() == this) player->_servingGuest.Reset();
        HideProgressImage();
        return;
    }
    if (player->_servingGuest.Get() != this) return;
    Food* dish = player->_food.Get();
    if (!dish) {
        player->_servingGuest.Reset();
        HideProgressImage();
        return;
    }
    AudioManager::Instance()->PlayAudioClip("placefood", false, 0.0f);
    AudioManager::Instance()->Vibrator(kVibrateMs);
    _waitEat = false;
    HideProgressImage();
    // The dish goes to the table before the player's handle to it is cleared, and the hand pose is
    // released after that.
    PutOnTable(dish);
    player->_food.Reset();
    PlayerAniState::Instance()->_curIKLimit = EIKLimit::None;
    SetBubble(false);
    ShowStateImage(false);
    player->_servingGuest.Reset();
    // Ends the hopping that FinishOrderAni started for guests whose order matched the dish in the
    // player's hands.
    GuestController::Instance()->BroadcastGuestJump(EFoodType::None, false);
    PlayEatAni();
    Invoke("FinishEat", _eatTime);
    if (InFirstRestaurant()) NoviceController::Instance()->CloseLineGuide();
}

// From here _orderFood is the real dish and no longer the ticket, the Food component on the guest
// himself. StopEatAni and FinishEat compare against that component, so that only a real dish is
// put back and recycled.
void Guest::PutOnTable(Food* dish) {
    _orderFood = dish;
    // Read by people and counted by the headless run's summary.
    engine::Log::Info("Guest served: " + std::string(EFoodTypeName(_foodType)) + " in " + Common::GetCurSceneName());
    if (engine::Transform* eatPos = SeatChild(_sitChair.Get(), "EatPos")) {
        // The dish keeps no offset from the hands that carried it: it takes the table mark as
        // parent with zero position and no rotation. Without an "EatPos" child its parent is left
        // as it is.
        dish->transform()->SetParent(eatPos, false);
        dish->transform()->SetLocalPosition(glm::vec3(0.0f));
        dish->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void Guest::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    ClearProgress();
}

// The player walked off or the contact ended. The bar goes in any case, but the player's tie and
// the order pose are undone only if they belong to this guest.
void Guest::ClearProgress() {
    StopProgress();
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player || player->_servingGuest.Get() != this) return;
    player->_servingGuest.Reset();
    if (IsInvoking("FinishOrderAni")) {
        // The order pose for this guest is called off.
        _waitOrder = true;
        PlayerAniState::Instance()->StopOrderAni();
        CancelInvoke("FinishOrderAni");
        PlayerMove::Instance()->_canMove = true;
    }
}

// Takes the order for the player after the pose, or for a waiter. The player is released first and
// only if tied to this guest, so a waiter's order does not free a player who is busy elsewhere.
void Guest::FinishOrderAni() {
    if (PlayerTrigger* player = PlayerTrigger::Find(); player && player->_servingGuest.Get() == this) {
        AudioManager::Instance()->Vibrator(kVibrateMs);
        PlayerAniState::Instance()->StopOrderAni();
        player->_servingGuest.Reset();
    }
    // The player and a waiter may both finish taking the same order: only the first counts.
    if (_orderTaken || !_isActive) return;
    _orderTaken = true;
    _waitOrder = false;

    // The tutorial guest skips the draw, so he does not use up the guaranteed first double kept in
    // the stored settings.
    if (IsTutorialGuest()) {
        _isDoubleMenu = false;
        SetActive(_doubleHint, false);
    } else {
        CheckDoubleMenu();
    }
    _waitEat = true;
    _foodType = FoodController::Instance()->GetRandomFood();

    // The ticket is a Food component on the guest himself. It carries the ordered type to the menu
    // and is what OnTriggerStay compares the held dish with. An existing one is set up again
    // instead of adding another.
    Food* ticket = gameObject()->GetComponent<Food>();
    if (!ticket) ticket = gameObject()->AddComponent<Food>();
    _orderFood = ticket;
    ticket->Init(_foodType, this);

    KillMenuSpriteAnim();
    ShowStateImage(true, "CardIcon/Item/" + std::string(EFoodTypeName(_foodType)));
    // After the icon, so that this guest hops along with the others.
    if (PlayerTrigger* player = PlayerTrigger::Find()) {
        const Food* held = player->_food.Get();
        if (held && held->_foodType == _foodType) GuestController::Instance()->BroadcastGuestJump(_foodType, true);
    }

    MenuController::Instance()->AddGuestFood(ticket);

    GameData* data = GameData::Instance();
    // The guide step is reported only while the first entry of the purchase table holds exactly
    // five pieces and the player has no money.
    if (data && !data->_purchasedFurnitureDic->empty() && data->_purchasedFurnitureDic->begin()->second.size() == 5 &&
        data->Money() == 0)
        TDAnalytic::CompleteGuide("orderFirst");

    NoviceController* novice = NoviceController::Instance();
    if (novice && novice->isOpenNovice && InFirstRestaurant() && IsTutorialGuest()) {
        Port<GuidePort>::Get().Hide();
        if (Station* chop = StationSwitch::Instance()->GetRequestStation(EStationType::Chop))
            novice->OpenLineGuide(chop->transform());
    }
}

// With a big-eater buff the very first draw gives a double for certain, and a stored key remembers
// that. Later guests draw a number: with a buff value of 25, a draw of 25 or less gives the
// double.
void Guest::CheckDoubleMenu() {
    _isDoubleMenu = false;
    if (BuffDataBase::HasBuff_BigEater()) {
        if (!engine::StoredSettings::HasKey("FirstBigEater")) {
            _isDoubleMenu = true;
            engine::StoredSettings::SetInt("FirstBigEater", 1);
        } else {
            _isDoubleMenu = BigEaterChance() >= static_cast<float>(engine::Random::Range(0, 100));
        }
    }
    SetActive(_doubleHint, _isDoubleMenu);
}

// The waiter's way of serving. Clearing _waitEat here also settles a serve bar the player has
// running: CompleteServeProgress sees it, hides the bar and leaves the dish in his hands.
void Guest::GetFood(Food* food, engine::Component* waiter) {
    if (!food) return;
    // The dish leaves the waiter's hands.
    if (auto* server = dynamic_cast<Waiter*>(waiter)) server->HandedOver();
    _waitEat = false;
    PutOnTable(food);
    SetBubble(false);
    ShowStateImage(false);
    // The random idle is ended before the move to the sitting pose, so its flags do not compete
    // with the eating animation, and its timer is started afresh afterwards.
    KillChangeAni();
    if (engine::Animator* animator = _animator.Get(); animator && animator->controller())
        animator->CrossFadeInFixedTime("sitIdle", 0.0f, 0);
    PlayEatAni();
    StartChangeAni();
    // Uses the same _eatTime as the bar started in ShowStateImage, so the bar is full about when
    // the meal ends.
    Invoke("FinishEat", _eatTime);
}

// With isStatic it swaps the icon in the bubble. Otherwise the sprite name is unused and the
// eating bar starts to fill over _eatTime.
void Guest::ShowStateImage(bool isStatic, const std::string& sprite) {
    if (isStatic) {
        if (engine::SpriteRenderer* sr = _staticSR.Get()) sr->SetSprite(sprite);
        return;
    }
    engine::SceneObject* canvas = _cookingUI.Get();
    if (!canvas) return;
    SetCookingUI(true);
    engine::SceneObject* fillObject = canvas->FindChild("progressBg/progressFill");
    engine::Image* fill = fillObject ? fillObject->GetComponent<engine::Image>() : nullptr;
    if (!fill) return;
    fill->SetFillAmount(0.0f);
    // The tween keeps a handle to the image, which may be destroyed before the bar is full.
    engine::Handle<engine::Image> image(fill);
    _eatTween = engine::Tweens::Float(0.0f, 1.0f, _eatTime, [image](float v) {
                    if (image) image->SetFillAmount(v);
                }).SetEase(engine::Ease::Linear);
}

// Chooses by the dish's object name: one containing "coffee" is drunk, with its cup moved into the
// guest's hand, and anything else is eaten with knife and fork. _orderFood must already be the
// dish, so PutOnTable comes first.
void Guest::PlayEatAni() {
    Food* dish = _orderFood.Get();
    if (dish && dish->gameObject()->name().find("coffee") != std::string::npos) {
        engine::SceneObject* cup = dish->_interObj.Get();
        if (engine::Transform* hand = _coffeePos.Get(); cup && hand) {
            cup->transform()->SetParent(hand, false);
            cup->transform()->SetLocalPosition(glm::vec3(0.0f));
            cup->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        SetBool(kIsDrink, true);
    } else {
        SetTableWareState(true);
        SetBool(kIsEat, true);
    }
}

// Must run while _orderFood still points to the dish, because PlayEatAni may have moved the cup
// into the guest's hand and InterObjBack is called on that dish.
void Guest::StopEatAni() {
    if (Food* dish = _orderFood.Get(); dish && dish != gameObject()->GetComponent<Food>()) dish->InterObjBack();
    if (UsesSeatedLayer(_sitChair.Get()))
        if (engine::Animator* animator = _animator.Get(); animator && animator->layerCount() > 1)
            animator->SetLayerWeight(1, 0.0f);
    SetBool(kIsSit, false);
    SetBool(kIsEat, false);
    SetBool(kIsDrink, false);
    SetTableWareState(false);
}

// Ends the meal in a fixed order: animations stop, the dish is recycled, the agent is enabled for
// the next walk, and the guest joins the checkout queue.
void Guest::FinishEat() {
    KillChangeAni();
    SetTrigger(false);
    StopEatAni();
    Food* dish = _orderFood.Get();
    if (dish && dish != gameObject()->GetComponent<Food>()) dish->Recycle();
    _orderFood.Reset();
    SetCookingUI(false);
    if (GameManager* gm = GameManager::Instance()) ++gm->_curLevelGuest;

    SetBool(kIsSit, false);
    SetBool(kIsEat, false);
    SetBool(kIsDrink, false);
    SetTableWareState(false);
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(true);
    if (engine::Animator* animator = _animator.Get(); animator && animator->controller())
        animator->CrossFadeInFixedTime("idle", 0.0f, 0);

    CheckOutManager::Instance()->GuestEnqueue(this);
    // The chair is released only if it still names this guest, and before GenerateGuest is called
    // below.
    if (Chair* chair = _sitChair.Get(); chair && chair->_curGuest.Get() == this) chair->_curGuest.Reset();

    NoviceController* novice = NoviceController::Instance();
    if (novice && novice->isOpenNovice && InFirstRestaurant() && IsTutorialGuest()) {
        if (Station* checkout = StationSwitch::Instance()->GetRequestStation(EStationType::CheckOut))
            novice->OpenLineGuide(checkout->transform());
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 470.0f, 0.0f), 403, {}, false);
        // The tutorial guest brings no successor at this point; HideThis asks for one after he has
        // left.
        return;
    }
    GuestController::Instance()->GenerateGuest();
}

// Sends the guest to a place in the queue. An empty action keeps the one given before, so a guest
// who moves up can still report his arrival with it. A null point changes nothing.
void Guest::Queuing(GuestPoint* point, std::function<void()> arrived) {
    if (!point) return;
    _isArrivedCheckOut = false;
    SetGuestAITarget(EAITarget::QueuePos, point->position);
    if (arrived) _arrivedAct = std::move(arrived);
}

// Pays and leaves. It relies on _foodType and _isDoubleMenu still holding the order after the
// meal. A price of 15 pays 15, or 30 for a double, and a food with no known income pays 0.
void Guest::Exit() {
    const float income = static_cast<float>(Common::GetFoodIncome(_foodType).value_or(0));
    const int amount = static_cast<int>(_isDoubleMenu ? income * 2.0f : income);
    if (GameData* data = GameData::Instance()) data->RefreshMoney(amount);
    engine::Log::Info("Guest paid: " + std::to_string(amount) + " for " + std::string(EFoodTypeName(_foodType)) +
                      " in " + Common::GetCurSceneName());
    ColorDebug::LogByOrange("当前食物类型：" + std::string(EFoodTypeName(_foodType)) + "食物默认值：" +
                            CFunc::ObjToStr(FoodController::Instance()->GetFoodPrice(_foodType)) + "当前数值：" +
                            CFunc::ObjToStr(amount));
    Port<HudPort>::Get().RefreshPreIncomeInfo(_foodType, static_cast<float>(amount), _isDoubleMenu);
    Port<HudPort>::Get().PlayMoneyTextEffect();
    if (GameManager* gm = GameManager::Instance()) gm->RefreshLevelTarget(amount);
    if (GameData* data = GameData::Instance()) data->RefreshGuestCount(1);
    Port<HudPort>::Get().RefreshRedPoint();
    NPCManager* npcs = NPCManager::Instance();
    // The money effect is played here only when the restaurant has no cashier. For the tutorial
    // guest its callback also ends the first-guest phase and points to the shop button; other
    // guests pass an empty action.
    if (!npcs || npcs->_sceneCashiers.empty()) {
        std::function<void()> landed;
        if (IsTutorialGuest()) {
            landed = [] {
                NoviceController::Instance()->CloseLineGuide();
                CameraController* camera = CameraController::Instance();
                camera->_isFirstGuest = false;
                camera->_firstGuest.Reset();
                Port<HudPort>::Get().HighlightShopBtn(true);
            };
        }
        Port<HudPort>::Get().PlayMoneyEffect(landed);
    }
    AudioManager::Instance()->PlayAudioClip("Money", false, 0.0f);
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* entrance = points ? points->_guestPoint.Get() : nullptr;
    // With no entrance point the target is the guest's own position, so he counts as arrived and
    // is put away without a walk.
    SetGuestAITarget(EAITarget::ExitPos, entrance ? entrance->position() : transform()->position());
}

// The clean-up shared by HideThis and Recycle. The player is let go if tied to this guest, and the
// ticket component is destroyed so that a pooled copy carries no old order.
void Guest::ClearLife() {
    KillMenuSpriteAnim();
    KillChangeAni();
    StopProgress();
    if (PlayerTrigger* player = PlayerTrigger::Find(); player && player->_servingGuest.Get() == this)
        player->_servingGuest.Reset();
    if (Food* ticket = gameObject()->GetComponent<Food>()) engine::SceneObject::Destroy(ticket);
    _orderFood.Reset();
    _arrivedAct = nullptr;
    _waitOrder = false;
    _waitEat = false;
    _isActive = false;
    _isArrivedCheckOut = false;
    _isCheckOut = false;
    _orderTaken = false;
}

// The normal end, reached at the exit. The guest leaves the scene list before GenerateGuest runs,
// so he is no longer listed when a new guest is asked for.
void Guest::HideThis() {
    ClearLife();
    ObjectPool::Instance()->PutIn(gameObject());
    GuestController* controller = GuestController::Instance();
    std::erase(controller->_sceneGuestList, engine::Handle<Guest>(this));
    controller->GenerateGuest();
}

// Puts the guest away at any point of his visit, so timers still waiting for the meal or the order
// pose are cancelled. Unlike HideThis it leaves _sceneGuestList alone and asks for no new guest.
void Guest::Recycle() {
    ClearLife();
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
    SetTableWareState(false);
    CancelInvoke("FinishEat");
    CancelInvoke("FinishOrderAni");
    SetCookingUI(false);
    ObjectPool::Instance()->PutIn(gameObject());
}
