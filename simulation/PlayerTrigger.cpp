#include "simulation/PlayerTrigger.h"

#include <algorithm>
#include <string>

#include "data/Common.h"
#include "data/GameData.h"
#include "engine/frame/Engine.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/Tweens.h"
#include "simulation/AudioManager.h"
#include "simulation/CameraController.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/MenuController.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/SimulationHooks.h"
#include "simulation/Station.h"

namespace {
const bool registered = engine::TypeRegistry::Register<PlayerTrigger>("PlayerTrigger")
                            .Field("_agent", &PlayerTrigger::_agent)
                            .Field("_collider", &PlayerTrigger::_collider)
                            .Field("_furnDown", &PlayerTrigger::_furnDown)
                            .Field("_progress", &PlayerTrigger::_progress)
                            .Field("_arrowHintObj", &PlayerTrigger::_arrowHintObj)
                            .Done();

constexpr float kCheckOutTime = 3.0f;
constexpr float kDoorTime = 0.8f;
constexpr int kVibrateMs = 30;
// Text and placement of the tutorial's hint at the cooking list.
constexpr int kCookingDialogue = 409;
constexpr int kCircleMask = 2;
// EExtraReward::MoneyHeap.
constexpr int kMoneyHeapReward = 1;

bool Call(const std::function<bool()>& query) { return query && query(); }

bool Standing() { return !PlayerMove::Instance()->_moving; }
}  // namespace

PlayerTrigger* PlayerTrigger::Find() {
    // Guests, slots and the kitchen ask every frame; a search of the whole scene each time was
    // most of a full restaurant's frame. The player found last answers while it lives.
    static engine::Handle<PlayerTrigger> last;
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

bool PlayerTrigger::HandsEmpty() const { return !_ebox && !_furnitureTarget && !_food; }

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

void PlayerTrigger::RefreshProgress(bool isOpen, float value) {
    engine::Image* image = _progress.Get();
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
        _isProgress = false;
        _progressTween.Kill(false);
        _progressTween = {};
        RefreshProgress(false, 0.0f);
        PlayerAniState* ani = PlayerAniState::Instance();
        if (ani->IsPlayOrder()) ani->StopOrderAni();
    }
    _isInteractive = false;
}

std::vector<glm::vec3> PlayerTrigger::GetPath(const glm::vec3& target) {
    engine::NavigationSystem& nav = engine::NavigationSystem::Instance();
    const glm::vec3 from = transform()->position();
    std::vector<glm::vec3> corners;
    if (nav.CalculatePath(from, target, corners)) return corners;
    glm::vec3 nearest(0.0f);
    if (!nav.SamplePosition(target, 100.0f, nearest)) return {from, target};
    corners.clear();
    if (!nav.CalculatePath(from, nearest, corners)) corners.clear();
    return corners;
}

void PlayerTrigger::StartProgress(float duration, std::function<void()> onComplete, std::function<void()> onKill,
                                  bool cancelOnMove) {
    _isProgress = true;
    engine::Handle<PlayerTrigger> self(this);
    _progressTween = engine::Tweens::Float(0.0f, 1.0f, duration,
                                           [self, cancelOnMove](float value) {
                                               PlayerTrigger* trigger = self.Get();
                                               if (!trigger) return;
                                               trigger->RefreshProgress(true, value);
                                               if (cancelOnMove && !Standing()) trigger->ClearProgressState();
                                           })
                         .SetEase(engine::Ease::Linear)
                         .SetTarget(engine::Handle<engine::Object>(this))
                         .OnComplete([self, done = std::move(onComplete)] {
                             PlayerTrigger* trigger = self.Get();
                             if (!trigger || !trigger->_isProgress) return;
                             AudioManager::Instance()->Vibrator(kVibrateMs);
                             trigger->_isProgress = false;
                             trigger->_progressTween = {};
                             trigger->RefreshProgress(false, 0.0f);
                             if (done) done();
                         });
    if (onKill) _progressTween.OnKill(std::move(onKill));
}

void PlayerTrigger::OnTriggerStay(engine::Collider* other) {
    if (!other || _ebox || _furnitureTarget) return;
    const std::string& tag = other->tag();
    const std::string& name = other->gameObject()->name();
    SimulationHooks& hooks = SimulationHooks::Get();

    // 1. A cooking station opens the cooking list when no chef is hired.
    if (tag.find("Station") != std::string::npos && tag != "CheckOutStation" && tag != "OutDoorStation") {
        if (!_isCooking && MenuController::Instance()->HasMenuGuest() && !_food && Standing() && !Common::HasChef() &&
            GetActiveUICount() <= 1) {
            _isCooking = true;
            hooks.openCooking();
            hooks.cookingShowFoodRequest();
            CookingGuide();
        }
    }
    // 2. The checkout takes the head of the line's money when no cashier is hired.
    if (tag == "CheckOutStation") {
        if (Standing() && !_isProgress && CheckOutManager::Instance()->CheckOutReady() && !Common::HasCashier() &&
            !Call(hooks.drawCardActive))
            StartCheckOut();
    }
    // 3. The food counter hands over the dish put there last.
    if (tag == "FoodCounter") {
        if (Standing() && !FoodController::Instance()->_foodStationList.empty() && !_food) PickUpFood();
    }
    // 4. The restaurant's door to the street.
    if (tag == "OutDoorStation") {
        if (Standing() && !_isProgress && !Call(hooks.loadingActive) && HandsEmpty()) StartOutDoor();
    }
    // 5. A restaurant's door in the street.
    if (name.find("outscene") != std::string::npos) {
        if (Standing() && !_isProgress && !Call(hooks.loadingActive) && !Call(hooks.unlockSceneActive) &&
            !_isInteractive)
            StartSceneDoor(name);
    }
    // 6. The money heap.
    if (tag == "MoneyHeap") {
        if (!_isProgress && Standing() && !_isInteractive && HandsEmpty()) StartMoneyHeap();
    }
}

void PlayerTrigger::OnTriggerExit(engine::Collider*) { ClearProgressState(); }

void PlayerTrigger::CookingGuide() {
    if (!NoviceController::Instance()->isOpenNovice || !CameraController::Instance()->_isFirstGuest) return;
    if (Common::GetCurSceneName() != Common::GetFirstSceneName()) return;
    SimulationHooks& hooks = SimulationHooks::Get();
    NoviceController::Instance()->CloseLineGuide();
    hooks.openGuideMask(kCircleMask, hooks.cookingGuideFood ? hooks.cookingGuideFood() : nullptr);
    hooks.showDialogue(glm::vec3(0.0f, 300.0f, 0.0f), kCookingDialogue, {}, true);
}

void PlayerTrigger::StartCheckOut() {
    CheckOutManager* checkout = CheckOutManager::Instance();
    if (!checkout->_guestQueue.empty())
        if (Guest* first = checkout->_guestQueue.front().Get()) {
            glm::vec3 look = first->transform()->position();
            look.y = transform()->position().y;
            if (look != transform()->position()) transform()->LookAt(look);
        }
    PlayerAniState::Instance()->PlayOrderAni();
    SimulationHooks& hooks = SimulationHooks::Get();
    if (Call(hooks.guideActive)) hooks.hideGuide();
    StartProgress(
        kCheckOutTime,
        [] {
            PlayerAniState::Instance()->StopOrderAni();
            GameData* economy = GameData::Instance();
            const auto& purchased = *economy->_purchasedFurnitureDic;
            if (!purchased.empty() && purchased.begin()->second.size() == 5 && economy->Money() == 0)
                SimulationHooks::Get().completeGuide("cashFirst");
            CheckOutManager::Instance()->GuestDequeue();
        },
        {}, true);
}

void PlayerTrigger::PickUpFood() {
    auto& counter = FoodController::Instance()->_foodStationList;
    Food* food = counter.back().Get();
    if (!food) {
        engine::Log::Warning("PlayerTrigger: a dish on the food counter is gone; dropped from the counter");
        counter.pop_back();
        return;
    }
    PlayerAniState* ani = PlayerAniState::Instance();
    _food = food;
    food->transform()->SetParent(ani->_holdFoodPos.Get(), false);
    food->transform()->SetLocalPosition(glm::vec3(0.0f));
    food->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ani->_curIKLimit = EIKLimit::RightHand;
    const Guest* guest = food->_guest.Get();
    SimulationHooks::Get().refreshWaiterServerCount(false, guest ? guest->_gender : EGender::None);
    if (auto it = std::find(counter.begin(), counter.end(), engine::Handle<Food>(food)); it != counter.end())
        counter.erase(it);
    if (!engine::StoredSettings::HasKey("ChefFirstFood")) {
        engine::StoredSettings::SetInt("ChefFirstFood", 1);
        NoviceController::Instance()->CloseLineGuide();
    }
}

void PlayerTrigger::StartOutDoor() {
    SimulationHooks::Get().setBtnInter(false);
    engine::Handle<PlayerTrigger> self(this);
    StartProgress(
        kDoorTime,
        [self] {
            NoviceController::Instance()->CloseLineGuide();
            GameManager::Instance()->LoadOutScene();
            SimulationHooks::Get().setBtnInter(true);
            if (PlayerTrigger* trigger = self.Get()) trigger->_isInteractive = true;
        },
        [] { SimulationHooks::Get().setBtnInter(true); }, false);
}

void PlayerTrigger::StartSceneDoor(const std::string& doorName) {
    _isInteractive = true;
    StartProgress(
        kDoorTime,
        [sceneName = doorName.substr(std::min<std::size_t>(3, doorName.size()))] {
            NoviceController::Instance()->CloseLineGuide();
            GameManager* flow = GameManager::Instance();
            flow->_nextSceneName = sceneName;
            const auto& unlocked = *GameData::Instance()->_unlockSceneList;
            if (std::find(unlocked.begin(), unlocked.end(), sceneName) != unlocked.end()) {
                NoviceController::Instance()->CloseLineGuide();
                flow->LoadNextScene();
            } else {
                SimulationHooks::Get().openUnlockScene(sceneName);
            }
        },
        {}, false);
}

void PlayerTrigger::StartMoneyHeap() {
    _isInteractive = true;
    StartProgress(
        kDoorTime,
        [] {
            SimulationHooks::Get().openExtraReward(kMoneyHeapReward);
            SimulationHooks::Get().showSceneReward("scene_cash");
        },
        {}, false);
}
