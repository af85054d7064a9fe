/*
 * Runs a restaurant's extras: a cat, a money heap, the timed TV buff and the double-money window.
 * Init spawns the buff's cat and puts the TV buff on the HUD, while the Schedule methods bring a
 * cat or heap later through delayed calls by name. _sceneCat and _sceneMoneyHeap record what is
 * out and prevent a second one. ClearSceneExtras cancels the pending calls and puts both away when
 * the restaurant is left.
 */
#include "simulation/ExtraRewardByScene.h"

#include <algorithm>

#include "core/Fun.h"
#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/House.h"
#include "simulation/PetBase.h"
#include "simulation/ports/HudPort.h"

namespace {
// The Message names are the strings Invoke and CancelInvoke use further down, so they have to
// change together.
const bool registered = engine::TypeRegistry::Register<ExtraRewardByScene>("ExtraRewardByScene")
                            .Field("moneyValue", &ExtraRewardByScene::moneyValue)
                            .Message("GenerateCat", &ExtraRewardByScene::GenerateCat)
                            .Message("GenerateMoneyHeap", &ExtraRewardByScene::GenerateMoneyHeap)
                            .Done();

bool RestaurantLoaded() {
    const GameManager* flow = GameManager::Instance();
    return flow && flow->house() != nullptr;
}

bool AnyUnlocked() {
    const GameData* data = GameData::Instance();
    return data && data->_unlockSceneList && !data->_unlockSceneList->empty();
}

// Searches by current scene, then by buff name; null covers no user data, no buffs for this scene
// and no buff of that name.
std::shared_ptr<BuffDataBase> CurrentBuff(const char* name) {
    if (!UserData::inst()) return nullptr;
    const BuffMap* buffs = UserData::inst()->buffDataDic().get(Common::GetCurSceneName());
    if (!buffs) return nullptr;
    const auto* found = buffs->get(std::string(name));
    return found ? *found : nullptr;
}
}  // namespace

void ExtraRewardByScene::Init() {
    ++initCalls;
    if (BuffDataBase::HasBuff_LuckyCat()) GenerateBuffCat();
    if (BuffDataBase::HasBuff_TV()) {
        CheckTVBuffTime();
    } else {
        Port<HudPort>::Get().CloseTVBuffPanel();
        Port<HudPort>::Get().CloseIncomeProgressPanel();
    }
}

bool ExtraRewardByScene::SpawnCat() {
    const GameManager* flow = GameManager::Instance();
    const House* home = flow ? flow->house() : nullptr;
    if (!home || home->_furnitureList.empty()) {
        // A cat walks among the slots; with none it would have nowhere to go.
        Fun::LogWarning("ExtraRewardByScene: the restaurant has no furniture slots; no cat");
        return false;
    }
    const PrefabContainer* prefabs = PrefabContainer::Instance();
    const engine::SceneObject* tmpl = prefabs ? prefabs->GetPrefab(EPrefabType::Cat) : nullptr;
    if (!tmpl) {
        Fun::LogError("ExtraRewardByScene: the restaurant has no cat template");
        return false;
    }
    engine::SceneObject* cat = ObjectPool::Instance()->TakeOut(tmpl);
    if (!cat) return false;
    cat->transform()->SetParent(transform(), true);
    if (GeneratePoint* points = GeneratePoint::Instance(); points && points->_petGeneratePoint)
        cat->transform()->SetPosition(points->_petGeneratePoint->position());
    _sceneCat = cat;
    if (PetBase* pet = cat->GetComponent<PetBase>()) pet->PetInit();
    return true;
}

// Unlike GenerateCat this skips the unlock and loading checks; SpawnCat still refuses without a
// house that has furniture slots.
void ExtraRewardByScene::GenerateBuffCat() {
    if (_sceneCat.Get()) return;
    SpawnCat();
}

void ExtraRewardByScene::GenerateCat() {
    // A call that comes due in the street, or with a cat out, does nothing.
    if (!AnyUnlocked() || !RestaurantLoaded() || _sceneCat.Get()) return;
    SpawnCat();
}

void ExtraRewardByScene::GenerateMoneyHeap() {
    if (!AnyUnlocked() || !RestaurantLoaded()) return;
    engine::SceneObject* heap = _sceneMoneyHeap.Get();
    // ClearSceneExtras only hides the heap, so an existing one is shown again here and moved to
    // the current point; a new one is taken out only when the handle is empty.
    if (heap) {
        heap->SetActive(true);
    } else {
        const PrefabContainer* prefabs = PrefabContainer::Instance();
        const engine::SceneObject* tmpl = prefabs ? prefabs->GetPrefab(EPrefabType::MoneyHeap) : nullptr;
        if (!tmpl) {
            Fun::LogError("ExtraRewardByScene: the restaurant has no money-heap template");
            return;
        }
        heap = ObjectPool::Instance()->TakeOut(tmpl);
        if (!heap) return;
        heap->transform()->SetParent(transform(), true);
        _sceneMoneyHeap = heap;
    }
    if (GeneratePoint* points = GeneratePoint::Instance(); points && points->_moneyHeapPoint)
        heap->transform()->SetPosition(points->_moneyHeapPoint->position());
}

// Seconds since the buff began, never below zero: with the clock behind the start time, the buff
// counts as just begun. For a 300 second buff, 100 seconds in gives 100, and 400 seconds in gives
// 400, uncut.
float ExtraRewardByScene::ElapsedBuffSeconds(const BuffDataBase& buff) {
    const double elapsed =
        static_cast<double>(DateTime::Now().Ticks() - buff._buffStartTime.Ticks()) / DateTime::TicksPerSecond;
    const double duration = std::max(0.0, static_cast<double>(buff._buffDuration));
    // Past the end stays past the end, so that the caller ends it.
    if (elapsed > duration) return static_cast<float>(elapsed);
    return static_cast<float>(std::max(0.0, elapsed));
}

void ExtraRewardByScene::CheckTVBuffTime() {
    const std::shared_ptr<BuffDataBase> buff = CurrentBuff(BuffDataBase::kAdvertising);
    if (!buff) return;
    const float elapsed = ElapsedBuffSeconds(*buff);
    // The duration test also keeps the progress fraction below from dividing by zero.
    if (elapsed > buff->_buffDuration || buff->_buffDuration <= 0.0f) {
        KillTVBuff(*buff);
        return;
    }
    // A 300 second buff that is 100 seconds in has 200 left, and the progress panel starts at
    // about 0.67.
    const float left = buff->_buffDuration - elapsed;
    // The callback runs later, so it carries its own copy of the buff and looks the singleton up
    // again.
    const BuffDataBase copy = *buff;
    auto end = [copy] {
        if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->KillTVBuff(copy);
    };
    Port<HudPort>::Get().ShowTVBuffPanel(left, end);
    Port<HudPort>::Get().ShowIncomeProgressPanel(left / buff->_buffDuration, left, end);
}

void ExtraRewardByScene::Awake() {
    LMonoSingleton::Awake();
    RunState::Current().announcements.buffExpired.Join(*this, {this, &ExtraRewardByScene::CloseTVBuff});
}

void ExtraRewardByScene::OnDestroy() {
    RunState::Current().announcements.buffExpired.Leave({this, &ExtraRewardByScene::CloseTVBuff});
}

void ExtraRewardByScene::KillTVBuff(const BuffDataBase& buff) {
    // The data goes first, so that the HUD refresh in CloseTVBuff runs with the buff already
    // removed. An announced expiry enters at CloseTVBuff directly and only updates the HUD.
    BuffDataBase::RemoveBuffData(buff);
    CloseTVBuff(buff);
}

void ExtraRewardByScene::CloseTVBuff(const BuffDataBase&) {
    Port<HudPort>::Get().CloseTVBuffPanel();
    Port<HudPort>::Get().CloseIncomeProgressPanel();
    Port<HudPort>::Get().RefreshIncomeBuff();
}

// More than a query: once the window has passed it sets the switch to 0, so later calls fail the
// first test until the switch is 1 again. With no config the window is 90 seconds; exactly 90
// still counts, 91 does not.
bool ExtraRewardByScene::HasDoubleMoneyRewardTime() {
    UserData* user = UserData::inst().get();
    if (!user || user->foodRewardSwitch() != 1) return false;
    _doubleMoneySpan = DateTime::Now().Ticks() - user->newFoodBuffOpenTime().Ticks();
    const configJson* config = RunState::Current().config.get();
    const double window = static_cast<double>(config ? config->thisFoodBuffTime : 90);
    if (static_cast<double>(_doubleMoneySpan) / DateTime::TicksPerSecond <= window) return true;
    user->SetFoodRewardSwitch(0);
    return false;
}

void ExtraRewardByScene::ScheduleCat(float delay) { Invoke("GenerateCat", delay); }

void ExtraRewardByScene::ScheduleMoneyHeap(float delay) { Invoke("GenerateMoneyHeap", delay); }

void ExtraRewardByScene::ClearSceneExtras() {
    // A spawn due later belongs to the restaurant being left.
    CancelInvoke("GenerateCat");
    CancelInvoke("GenerateMoneyHeap");
    // The heap's handle is kept for reuse, while the cat's is reset below, or GenerateCat could
    // take the old cat as still out.
    if (engine::SceneObject* heap = _sceneMoneyHeap.Get(); heap && heap->activeSelf()) heap->SetActive(false);
    if (engine::SceneObject* cat = _sceneCat.Get(); cat && cat->activeSelf()) {
        if (PetBase* pet = cat->GetComponent<PetBase>()) pet->Recycle();
        else ObjectPool::Instance()->PutIn(cat);
    }
    _sceneCat.Reset();
}
