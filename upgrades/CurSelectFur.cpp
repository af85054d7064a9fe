/*
 * Shows the selected piece of furniture with its level, its present and next buff and the ways to
 * pay, and keeps the tab bar's totals in step. RefreshCurSelect stores the record and card that a
 * later click on the upgrade button uses. When the press raises the level at once, UpSuccess reads
 * the record again and passes it to both refreshes before the grid and the HUD follow.
 * UIComponentBind has to run before the button does anything here.
 */
#include "upgrades/CurSelectFur.h"

#include <algorithm>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/UpgradeLevels.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/StoredSettings.h"
#include "screens/UIGame.h"
#include "services/TDAnalytic.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradePayViews.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CurSelectFur>("CurSelectFur")
                            .Field("_contentRect", &CurSelectFur::_contentRect)
                            .Field("_curSelectIcon", &CurSelectFur::_curSelectIcon)
                            .Field("_curSelectLevelText", &CurSelectFur::_curSelectLevelText)
                            .Field("_curSelectBuffText", &CurSelectFur::_curSelectBuffText)
                            .Field("_curSelectTargetBuffText", &CurSelectFur::_curSelectTargetBuffText)
                            .Field("_upBtn", &CurSelectFur::_upBtn)
                            .Field("_payViews", &CurSelectFur::_payViews)
                            .Field("_upEffect", &CurSelectFur::_upEffect)
                            .Done();

ItemUpTableOSA* TabBar() {
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    return screen ? screen->_tableOSA.Get() : nullptr;
}

FurnitureOSA* Grid() {
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    ItemUpPageOSA* pages = screen ? screen->_pageOSA.Get() : nullptr;
    return pages ? pages->furnitureOSA.Get() : nullptr;
}

// Other value types leave the suffix as it was, so the caller's earlier one stays in use.
void SuffixFor(const UpDataBase& record, std::string& suffix) {
    if (record._valueType == EValueType::Pct)
        suffix = "%";
    else if (record._valueType == EValueType::Num)
        suffix = "";
}
}  // namespace

// The guard keeps a repeated bind from adding a second listener, which would handle one click
// twice.
void CurSelectFur::UIComponentBind() {
    if (bound_) return;
    bound_ = true;
    if (engine::Button* up = _upBtn.Get()) up->onClick().AddListener([this] { ClickUpBtn(); });
}

// Card and level rows are looked up before a member changes, so a refresh that hides the panel
// leaves the previous _curUpData and data in place. A null record means nothing is selected and
// hides it without a warning.
void CurSelectFur::RefreshCurSelect(std::shared_ptr<UpDataBase> curData) {
    const std::string scene = Common::GetCurSceneName();
    const auto hide = [&](const std::string& why) {
        if (!why.empty()) Fun::LogWarning("CurSelectFur: the panel hides: " + why);
        UpgradeUi::Show(_contentRect, false);
    };
    if (!curData) return hide("");
    const std::optional<Card> card = UpgradeLevels::CardOf(curData->_name, "1", scene);
    if (!card) return hide("no furniture card named \"" + curData->_name + "\"");
    std::string why;
    const auto rows = UpgradeLevels::OfCard(*card, scene, &why);
    if (!rows) return hide(why);
    UpgradeUi::Show(_contentRect, true);
    _curUpData = std::move(curData);
    data = *card;
    UpgradeUi::SetSprite(_curSelectIcon, "CardIcon/Item/" + data.icon);
    UpgradeUi::SetText(_curSelectLevelText, "Lv." + std::to_string(_curUpData->_level));
    // With five rows, level 4 can still rise; level 5 counts as full and hides the target buff.
    totalLevelCount = static_cast<int>(rows->size());
    // At or past the last row, also of a shortened table.
    isFull = _curUpData->_level >= totalLevelCount;
    UpgradeUi::Show(_curSelectBuffText, true);
    UpgradeUi::Show(_curSelectTargetBuffText, !isFull);
    SuffixFor(*_curUpData, suffix);
    // Buffs are stored in tenths: a _buffData of 25 stands for 2.5.
    UpgradeUi::SetText(_curSelectBuffText,
                       LocalText::Get(205) + " +" + UpgradeUi::General(_curUpData->_buffData * 0.1f) + suffix);
    UpgradePayViews* pay = _payViews.Get();
    // Without pay views the level and present buff are already shown, while nextLevel and the
    // target text keep their old values.
    if (!pay) return;
    const UpgradePay::Quote& quote = pay->ShowFor(*_curUpData, scene);
    nextLevel = quote.nextLevel;
    // An effectNum of "30" becomes 3 here, and one that can't be parsed counts as 0.
    if (quote.state != UpgradePay::State::Max && quote.state != UpgradePay::State::Hidden) {
        const float effect = CFunc::ParseFloat(quote.effectNum).value_or(0.0f);
        UpgradeUi::SetText(_curSelectTargetBuffText, "+" + UpgradeUi::General(effect * 0.1f) + suffix);
    }
}

// Rebuilds the list of placed furniture in the current scene and sums its buffs for the tab bar.
// The argument supplies just the suffix; the sum comes from the stored records.
void CurSelectFur::RefreshTotalView(const std::shared_ptr<UpDataBase>& updata) {
    totalFurDatas.clear();
    const std::string scene = Common::GetCurSceneName();
    const GameData* economy = GameData::Instance();
    const auto* placed = economy ? economy->_unlockFurnitureDic->get(scene) : nullptr;
    const UserData* user = UserData::inst().get();
    if (const UpDataMap* records = user ? user->upDataDic().get(scene) : nullptr)
        for (const auto& [name, record] : *records) {
            if (!record || record->_dataType != EUpDataType::Fur) continue;
            const std::optional<Card> card = UpgradeLevels::CardOf(record->_name, "1", scene);
            const auto id = card ? CFunc::ParseInt32(card->id) : std::nullopt;
            // A record alone isn't enough: its card id must be readable and among the scene's
            // placed pieces.
            if (!id || !placed || std::find(placed->begin(), placed->end(), *id) == placed->end()) continue;
            totalFurDatas.push_back(record);
        }
    ItemUpTableOSA* bar = TabBar();
    if (!bar) return;
    UpgradeUi::Show(bar->_incomeRect, true);
    UpgradeUi::Show(bar->_unlockCountRect, true);
    if (totalFurDatas.empty()) {
        UpgradeUi::Show(_contentRect, false);
        UpgradeUi::SetText(bar->_totalIncomeText, "+0%");
        UpgradeUi::SetText(bar->_curUnlockCount, "0");
    } else {
        _totalIncome = 0.0f;
        // Records of 25 and 40 add up to 2.5 + 4.0 = 6.5.
        for (const auto& record : totalFurDatas) _totalIncome = _totalIncome + record->_buffData * 0.1f;
        if (updata) SuffixFor(*updata, suffix);
        UpgradeUi::SetText(bar->_totalIncomeText, "+" + UpgradeUi::OneDecimal(_totalIncome) + suffix);
        UpgradeUi::SetText(bar->_curUnlockCount, std::to_string(totalFurDatas.size()));
    }
    UpgradeUi::SetText(bar->_totalUnlockCount, "/" + std::to_string(Common::GetSceneFurList().size()));
}

// A press that levels at once goes straight to UpSuccess. The callback given to Press looks the
// screen up when it runs instead of capturing this panel, which may be gone by then.
void CurSelectFur::ClickUpBtn() {
    UpgradePayViews* pay = _payViews.Get();
    if (pay && _curUpData) {
        const auto pressed = pay->Press(_curUpData->_name, ERewardAdsCallBack::UpFurLevel, data, [] {
            if (UIItemUpgrate* screen = UIItemUpgrate::Registered())
                screen->RefreshAfterAdvert(ERewardAdsCallBack::UpFurLevel, "");
        });
        if (pressed == UpgradePayViews::Pressed::Levelled) UpSuccess();
    }
    // The first press is reported, whatever it did.
    if (!engine::StoredSettings::HasKey("FirstUpFur")) {
        TDAnalytic::CompleteGuide("upgradeFirst");
        engine::StoredSettings::SetInt("FirstUpFur", 1);
    }
}

void CurSelectFur::UpSuccess() {
    if (engine::ParticleSystem* effect = _upEffect.Get()) {
        // Stopping first restarts the effect when a second level follows quickly.
        effect->Stop();
        effect->Play();
    }
    // Fetched by name so both refreshes show what is stored now. If it's gone, the null hides the
    // panel.
    const std::shared_ptr<UpDataBase> stored = _curUpData ? UpDataBase::GetUpData(_curUpData->_name) : nullptr;
    // Runs first because it hides the panel when no piece counts; RefreshCurSelect then has the
    // last word on whether it shows.
    RefreshTotalView(stored);
    RefreshCurSelect(stored);
    if (FurnitureOSA* grid = Grid()) grid->Refresh();
    if (UIGame* hud = UIGame::Registered()) {
        hud->RefreshRedPoint();
        hud->PlayIncomePctTextEffect();
    }
}
