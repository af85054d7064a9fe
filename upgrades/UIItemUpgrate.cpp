/*
 * Runs the upgrade screen from opening to closing. Opening settles which tab can be shown, hands
 * that one index to both the tab bar and the page carousel so they agree, then holds the player;
 * closing releases that hold. In the first restaurant it may also show a tutorial dialogue, which
 * closing ends for good through a stored key. Hints, scene changes and advert rewards are passed
 * on to the grids and item views, with null checks on the handles.
 */
#include "upgrades/UIItemUpgrate.h"

#include <algorithm>

#include "data/Common.h"
#include "data/Port.h"
#include "data/UpDataBase.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/Tweens.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "simulation/NoviceController.h"
#include "simulation/ports/GuidePort.h"
#include "upgrades/CurSelectFur.h"
#include "upgrades/FoodItemOSA.h"
#include "upgrades/FoodOSA.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/NpcItemOSA.h"
#include "upgrades/NpcOSA.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIItemUpgrate>("UIItemUpgrate")
                            .Base<BaseUI>()
                            .Field("_tableOSA", &UIItemUpgrate::_tableOSA)
                            .Field("_pageOSA", &UIItemUpgrate::_pageOSA)
                            .Field("closeBtn", &UIItemUpgrate::closeBtn)
                            .Field("_hintPanel", &UIItemUpgrate::_hintPanel)
                            .Field("_hintText", &UIItemUpgrate::_hintText)
                            .Done();
}  // namespace

// The main screen's slot has a more general type, so the cast gives null for another kind of
// screen, just as a missing main screen does; callers must check.
UIItemUpgrate* UIItemUpgrate::Registered() {
    UIMain* main = UIMain::inst();
    return main ? dynamic_cast<UIItemUpgrate*>(main->_uiItemUpgrate.Get()) : nullptr;
}

void UIItemUpgrate::Awake() { Port<ItemUpgratePort>::Bind(*this); }

void UIItemUpgrate::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiItemUpgrate) main->_uiItemUpgrate = this;
    Port<ItemUpgratePort>::Bind(*this);
}

void UIItemUpgrate::OnDestroy() {
    Port<ItemUpgratePort>::Unbind(*this);
    hideHint_.Kill();
    BaseUI::OnDestroy();
}

void UIItemUpgrate::OnInit() {
    BaseUI::OnInit();
    if (engine::Button* close = closeBtn.Get()) close->onClick().AddListener([this] { OnHide(); });
}

void UIItemUpgrate::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    // The pointer form of any_cast gives null for an empty or differently typed argument instead
    // of throwing.
    const int* asked = std::any_cast<int>(&tuple);
    if (!asked) engine::Log::Warning("UIItemUpgrate: opened without a tab index; the first tab shows");
    int index = asked ? *asked : 0;
    // A tab that will not be there (the staff tab before the staff, or out of range) opens the
    // first one. The staff tab comes at the first opening, later outside the first restaurant.
    const ItemUpTableOSA* bar = _tableOSA.Get();
    int tabCount = UpDataBase::Unlock_Npc() ? 3 : 2;
    if (bar && bar->isInit) {
        const bool adds = Common::GetCurSceneName() != Common::GetFirstSceneName() && UpDataBase::Unlock_Npc();
        // Taking the larger count keeps a staff tab the bar already has. With staff unlocked in
        // the first restaurant and a bar of two tabs, the count is max(2, 2) = 2, so index 2 falls
        // back to 0; elsewhere it is max(2, 3) = 3 and index 2 stands.
        tabCount = std::max(bar->TabCount(), adds ? 3 : 2);
    }
    if (index < 0 || index >= tabCount) index = 0;
    curIndex = index;
    if (ItemUpTableOSA* tabs = _tableOSA.Get()) tabs->TableOSAInit(curIndex);
    if (ItemUpPageOSA* pages = _pageOSA.Get()) pages->PageOSAInit(curIndex);
    PlayerFreeze::Hold(*this);
    const NoviceController* novice = NoviceController::Instance();
    if (novice && novice->isOpenNovice && Common::GetCurSceneName() == Common::GetFirstSceneName() &&
        !engine::StoredSettings::HasKey("UpGuide")) {
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 620.0f, 0.0f), 1025, {}, false);
        // Remembered so that closing ends the tutorial only if this screen started it.
        openGuide = true;
    }
}

void UIItemUpgrate::OnHide() {
    // A repeated close stops here, so the player's hold is not released twice.
    if (uiState == BaseUIState::HIDE) return;
    BaseUI::OnHide();
    PlayerFreeze::Release(*this);
    if (!engine::StoredSettings::HasKey("UpGuide") && openGuide) {
        // Stored at closing, not at opening: if the game ends while the dialogue is up, the next
        // qualifying opening shows it again.
        engine::StoredSettings::SetInt("UpGuide", 1);
        Port<GuidePort>::Get().Hide();
        if (UIGame* hud = UIGame::Registered()) UpgradeUi::Show(hud->_menuUpgradeBtn, Common::HasUpFood());
    }
}

void UIItemUpgrate::ShowHintPanel(const std::string& txt) {
    UpgradeUi::SetText(_hintText, txt);
    UpgradeUi::Show(_hintPanel, true);
    // Each hint gets its full time. Without this, a hint shown 1.5 s after another would vanish at
    // 2.0 s with the first one's timer instead of at 3.5 s.
    hideHint_.Kill();
    // The delayed call holds a handle, not the raw pointer, and looks the screen up again when it
    // fires.
    const engine::Handle<UIItemUpgrate> self(this);
    hideHint_ = engine::Tweens::DelayedCall(kHintSeconds, [self] {
        if (UIItemUpgrate* screen = self.Get()) screen->HideHint();
    });
}

void UIItemUpgrate::HideHint() { UpgradeUi::Show(_hintPanel, false); }

void UIItemUpgrate::AddNpcData() {
    if (ItemUpTableOSA* tabs = _tableOSA.Get()) tabs->AddNpc();
    if (ItemUpPageOSA* pages = _pageOSA.Get()) pages->AddNpc();
}

void UIItemUpgrate::ClearPreSceneData() {
    ItemUpPageOSA* pages = _pageOSA.Get();
    if (!pages) return;
    if (FurnitureOSA* grid = pages->furnitureOSA.Get()) grid->ClearPreSceneData();
    if (NpcOSA* grid = pages->npcOSA.Get()) grid->ClearPreSceneData();
    if (FoodOSA* grid = pages->foodOSA.Get()) grid->ClearPreSceneData();
}

void UIItemUpgrate::RefreshAfterAdvert(ERewardAdsCallBack kind, const std::string& name) {
    ItemUpPageOSA* pages = _pageOSA.Get();
    switch (kind) {
        case ERewardAdsCallBack::UpFurLevel:
            // The furniture branch ignores the name and goes through the grid's selection panel,
            // so it does nothing when page, grid or panel is missing; dishes and staff are found
            // by name.
            if (FurnitureOSA* grid = pages ? pages->furnitureOSA.Get() : nullptr)
                if (CurSelectFur* panel = grid->curSelectShowFur.Get()) panel->UpSuccess();
            break;
        case ERewardAdsCallBack::UpFoodLevel: FoodItemOSA::UpSuccess(name); break;
        case ERewardAdsCallBack::UpNpcLevel: NpcItemOSA::UpSuccess(name); break;
        default: break;
    }
}
