/*
 * Lists the ordered dishes and later runs a timed progress bar for one station at a time.
 * ShowFoodRequest merges the order book's tickets into one item per dish. ShowProgress starts a
 * tween whose start callback switches on the station's effects and schedules the furniture
 * animation, and whose completion callback undoes both through StopStationEffects. The tween, the
 * delay and _makeFoodStarted are the state these steps share. OnShow and OnHide form a pair that
 * swaps the HUD panels and holds or releases the player.
 */
#include "screens/UICooking.h"

#include "core/ToolClass.h"
#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "screens/FoodItem.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIMain.h"
#include "simulation/AudioManager.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/MenuController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/Station.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UICooking>("UICooking")
                            .Base<BaseUI>()
                            .Field("_chopSprite", &UICooking::_chopSprite)
                            .Field("_frySprite", &UICooking::_frySprite)
                            .Field("_ovenSprite", &UICooking::_ovenSprite)
                            .Field("_fridgeSprite", &UICooking::_fridgeSprite)
                            .Field("_coffeeSprite", &UICooking::_coffeeSprite)
                            .Field("_foodItemPrefab", &UICooking::_foodItemPrefab)
                            .Field("_menusPanel", &UICooking::_menusPanel)
                            .Field("_progressIcon", &UICooking::_progressIcon)
                            .Field("_progressBg", &UICooking::_progressBg)
                            .Field("_progressFill", &UICooking::_progressFill)
                            .Done();

// Called with false on showing and true on hiding, so the two HUD panels are away exactly while
// the list is up. A missing root screen, HUD or panel is skipped.
void SetHudPanels(bool shown) {
    UIMain* main = UIMain::inst();
    UIGame* hud = main ? main->_uiGame.Get() : nullptr;
    if (!hud) return;
    if (engine::RectTransform* bottom = hud->_bottomPanel.Get()) bottom->gameObject()->SetActive(shown);
    if (engine::RectTransform* middle = hud->_middlePanel.Get()) middle->gameObject()->SetActive(shown);
}

void SetProp(const engine::Handle<engine::SceneObject>& prop) {
    if (engine::SceneObject* p = prop.Get()) p->SetActive(true);
}
}  // namespace

void UICooking::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiCooking) main->_uiCooking = this;
    Port<CookingPort>::Bind(*this);
}

void UICooking::Awake() { Port<CookingPort>::Bind(*this); }

void UICooking::OnDestroy() {
    // Unbound ahead of the base teardown, so that the port no longer leads to this list while it
    // is being taken down.
    Port<CookingPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UICooking::OnInit() { BaseUI::OnInit(); }

void UICooking::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    // The bar belongs to ShowProgress; the list opens without it.
    if (engine::RectTransform* bg = _progressBg.Get()) bg->gameObject()->SetActive(false);
    SetHudPanels(false);
    PlayerFreeze::Hold(*this);
}

void UICooking::OnHide() {
    // Hiding a hidden list gives no input back: another screen may hold it.
    if (uiState == BaseUIState::HIDE) return;
    BaseUI::OnHide();
    SetHudPanels(true);
    PlayerFreeze::Release(*this);
}

// The first live ticket of a dish creates an item named after the dish, and later tickets find it
// by that name. Three tickets for one dish thus give one item and three MenuItemInit calls.
void UICooking::ShowFoodRequest() {
    // The list is built afresh at each opening.
    ClearMenuItem();
    MenuController* book = MenuController::Instance();
    engine::RectTransform* panel = _menusPanel.Get();
    const engine::SceneObject* prefab = _foodItemPrefab.Get();
    if (!book || !panel) return;
    // Done before the walk, since removing tickets from inside the loops could invalidate their
    // iterators.
    book->DropStaleTickets();
    for (const auto& [dish, tickets] : book->_FoodDic) {
        for (const auto& handle : tickets) {
            Food* order = handle.Get();
            if (!order) continue;
            const std::string name(EFoodTypeName(dish));
            engine::SceneObject* item = nullptr;
            for (const auto& child : panel->gameObject()->children())
                if (child->name() == name && !child->IsDestroying()) {
                    item = child.get();
                    break;
                }
            if (!item) {
                // The template is tested only when an item has to be made, so an empty order book
                // logs no error.
                if (!prefab) {
                    engine::Log::Error("UICooking: no dish item template");
                    return;
                }
                item = engine::SceneObject::Instantiate(prefab, panel->gameObject());
                item->SetName(name);
                item->SetActive(true);
                _menuItemList.emplace_back(item);
            }
            if (FoodItem* entry = item->GetComponent<FoodItem>()) entry->MenuItemInit(order);
        }
    }
}

// Items are stored in order of creation, so the first live one belongs to the first dish in the
// order book that had a live ticket.
engine::RectTransform* UICooking::GetGuideFood() {
    for (const auto& handle : _menuItemList)
        if (engine::SceneObject* item = handle.Get(); item && !item->IsDestroying())
            return dynamic_cast<engine::RectTransform*>(item->transform());
    engine::Log::Error(kEmptyGuide);
    return nullptr;
}

void UICooking::ClearMenuItem() {
    for (const auto& handle : _menuItemList)
        if (engine::SceneObject* item = handle.Get()) {
            // Out of the panel at once, so that a list built in the same frame starts empty.
            item->SetActive(false);
            // The lookup in ShowFoodRequest goes by name. Under its old name a discarded item
            // could be mistaken for the dish's current one.
            item->SetName(item->name() + "(cleared)");
            engine::SceneObject::Destroy(item);
        }
    _menuItemList.clear();
}

void UICooking::StartStationEffects(Station* station) {
    AudioManager* audio = AudioManager::Instance();
    PlayerAniState* ani = PlayerAniState::Instance();
    engine::Image* icon = _progressIcon.Get();
    // Capturing by reference is sound here because the lambda is called only within this function
    // and is not stored.
    auto work = [&](const std::string& sprite, const char* state) {
        if (icon) icon->SetSprite(sprite);
        if (ani) ani->SwitchState(state, true);
    };
    switch (station->_stationType) {
        case EStationType::Chop:
            if (audio) audio->PlayAudioClip("ChopVegetables", true, 0.0f);
            work(_chopSprite, PlayerAniState::IsChop);
            if (ani) SetProp(ani->_knife);
            break;
        case EStationType::Fry:
            if (audio) audio->PlayAudioClip("FryerLoop", true, 0.0f);
            work(_frySprite, PlayerAniState::IsFry);
            if (ani) SetProp(ani->_pot);
            break;
        case EStationType::Oven: work(_ovenSprite, PlayerAniState::IsThinking); break;
        case EStationType::Fridge: work(_fridgeSprite, PlayerAniState::IsThinking); break;
        case EStationType::Coffee:
            work(_coffeeSprite, PlayerAniState::IsShake);
            if (ani) SetProp(ani->_cup);
            break;
        // Other station types start no effects and leave the icon as it was.
        default: break;
    }
}

// Counterpart of StartStationEffects. The station may be null when it was destroyed during the
// bar; the bar, sound and player pose are still reset, and only the furniture call is left out.
void UICooking::StopStationEffects(Station* station) {
    if (engine::RectTransform* bg = _progressBg.Get()) bg->gameObject()->SetActive(false);
    // A bar shorter than the furniture's delay must not start it afterwards.
    _makeFoodDelay.Kill();
    if (AudioManager* audio = AudioManager::Instance()) audio->StopAudioClip();
    // Only an animation that really began is switched off. With a bar of 0.2 seconds the delay of
    // 0.3 is killed above, the flag is still false and this block is skipped.
    if (_makeFoodStarted) {
        _makeFoodStarted = false;
        FoodController* cook = FoodController::Instance();
        FurnitureTarget* build = cook ? cook->_curBuild.Get() : nullptr;
        if (cook && build && station) cook->SetCookingAnimState(build->transform(), station, false);
    }
    if (PlayerAniState* ani = PlayerAniState::Instance()) ani->ClearPlayerAniState();
}

void UICooking::ShowProgress(Station* station, float time) {
    // A bar still running ends first, with its effects.
    _progressTween.Kill(true);
    // Completing the old bar resets these two through StopStationEffects. Repeating it covers a
    // bar that ended without its completion callback.
    _makeFoodDelay.Kill();
    _makeFoodStarted = false;
    // Tested after the old bar has been ended, so a null station still stops the effects of the
    // one before.
    if (!station) {
        engine::Log::Error("UICooking: no station for the cooking bar");
        return;
    }
    engine::RectTransform* bg = _progressBg.Get();
    engine::RectTransform* fill = _progressFill.Get();
    if (bg) bg->gameObject()->SetActive(true);
    // The callbacks can run after the list or the station is gone, so they capture handles and
    // resolve them at each call instead of keeping raw pointers.
    const engine::Handle<UICooking> self(this);
    const engine::Handle<Station> at(station);
    auto started = [self, at] {
        UICooking* list = self.Get();
        Station* s = at.Get();
        if (!list || !s) return;
        list->StartStationEffects(s);
        // The furniture follows the player's effects by 0.3 seconds. The delay is kept in a member
        // so that StopStationEffects or the next bar can cancel it.
        list->_makeFoodDelay = ToolClass::DTDelayMethod(0.3f, [self, at] {
            UICooking* l = self.Get();
            FoodController* cook = FoodController::Instance();
            if (!l || !cook || !at.Get()) return;
            // Set only once the checks have passed, so that StopStationEffects switches the
            // furniture off only if it was switched on here.
            l->_makeFoodStarted = true;
            cook->PlayMakeFoodAni(at.Get());
        });
    };
    auto completed = [self, at] {
        if (UICooking* list = self.Get()) list->StopStationEffects(at.Get());
    };
    // Both parts are needed: the fill is what grows, and the background's width is its target.
    // Otherwise a plain 0 to 1 tween keeps the time, so that the completion callback still runs.
    if (!fill || !bg) {
        // No bar to show; the effects still run for the time.
        _progressTween = engine::Tweens::Float(0.0f, 1.0f, time).SetEase(engine::Ease::Linear).OnStart(started).OnComplete(completed);
        return;
    }
    // Only the width is animated; the height set in the layout is read first and used at both ends
    // of the tween.
    const float height = fill->sizeDelta().y;
    fill->SetSizeDelta(glm::vec2(0.0f, height));
    fill->SetLocalPosition(glm::vec3(0.0f));
    const engine::Handle<engine::RectTransform> fillHandle(fill);
    _progressTween = engine::UiTweenShortcuts::SizeDelta(fill, glm::vec2(bg->rect().width, height), time)
                         .SetEase(engine::Ease::Linear)
                         .OnStart(started)
                         .OnUpdate([fillHandle] {
                             // Moving the fill by half its width as it grows keeps its left edge
                             // still when the pivot is central: at width 80 the centre is at 40
                             // and the edge at 0, at width 200 the centre is at 100 and the edge
                             // still at 0.
                             if (engine::RectTransform* f = fillHandle.Get())
                                 f->SetAnchoredPosition(glm::vec2(f->sizeDelta().x * 0.5f, 0.0f));
                         })
                         .OnComplete(completed);
}
