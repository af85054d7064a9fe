/*
 * Shows one staff card in the grid and buys its next level. RefreshUI joins the card with its
 * saved record and level rows, picks the locked, upgradable or full look, and keeps the record in
 * _curUpData, without which ClickUpBtn does nothing. A press goes to the pay views: if it levels
 * at once, UpSuccess plays the effect and refreshes the grid; after an advert, the callback has
 * the upgrade screen refresh instead.
 */
#include "upgrades/NpcItemOSA.h"

#include "core/Fun.h"
#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/LocalText.h"
#include "data/UpgradeLevels.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIGame.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/NpcOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradeCellHolder.h"
#include "upgrades/UpgradePayViews.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NpcItemOSA>("NpcItemOSA")
                            .Field("_lockRect", &NpcItemOSA::_lockRect)
                            .Field("_unlockRect", &NpcItemOSA::_unlockRect)
                            .Field("npcIconImage", &NpcItemOSA::npcIconImage)
                            .Field("_levelText", &NpcItemOSA::_levelText)
                            .Field("_upBtn", &NpcItemOSA::_upBtn)
                            .Field("_curBuffText", &NpcItemOSA::_curBuffText)
                            .Field("_nextBuffText", &NpcItemOSA::_nextBuffText)
                            .Field("_payViews", &NpcItemOSA::_payViews)
                            .Field("_upEffect", &NpcItemOSA::_upEffect)
                            .Done();

// Ties a fragment of a card's name to the caption and the buff shown for it.
struct Role {
    const char* part;
    int caption;
    EBuffType buff;
};
// Searched in this order and the first hit wins. The match is a case-sensitive substring, so a
// name containing "Waiter" gets caption 304 and the waiter speed buff.
constexpr Role kRoles[] = {
    {"Cook", 302, EBuffType::CookingSpeedPct},
    {"Cash", 303, EBuffType::CashSpeedPct},
    {"Waiter", 304, EBuffType::WaiterSpeedPct},
};
}  // namespace

// The flag keeps the listener single; with two of them one press would try to buy twice.
void NpcItemOSA::ItemInit() {
    if (inited_) return;
    inited_ = true;
    if (engine::Button* up = _upBtn.Get()) up->onClick().AddListener([this] { ClickUpBtn(); });
}

// A recycled cell may still show another card, so both rects are hidden first and exactly one is
// shown once the record and its rows are known.
void NpcItemOSA::RefreshUI(const Card& data) {
    _cardData = data;
    gameObject()->SetName(data.name);
    UpgradeUi::Show(_lockRect, false);
    UpgradeUi::Show(_unlockRect, false);
    const std::shared_ptr<UpDataBase> record = UpDataBase::GetUpData(data.name);
    std::string why;
    const auto rows = record ? UpgradeLevels::OfCard(data, Common::GetCurSceneName(), &why) : std::nullopt;
    if (!record || !rows || rows->empty()) {
        // A card without a record is locked silently; a log line is written only when a record
        // exists but its level rows cannot be used.
        if (record)
            Fun::LogWarning("NpcItemOSA: \"" + data.name + "\" shows locked: " + (rows ? "no level rows" : why));
        // Drops the record of the card shown before, so that a press on a locked cell buys
        // nothing.
        _curUpData = nullptr;
        UpgradeUi::Show(_lockRect, true);
        return;
    }
    _curUpData = record;
    UpgradeUi::Show(_unlockRect, true);
    // There is one row per level: with 5 rows, level 4 can still rise and level 5 is full.
    isFull = record->_level >= static_cast<int>(rows->size());
    UpgradeUi::Show(_curBuffText, true);
    UpgradeUi::Show(_nextBuffText, !isFull);
    if (record->_valueType == EValueType::Pct)
        suffix = "%";
    else if (record->_valueType == EValueType::Num)
        suffix = "";
    // Stays 0 when the name matches none of the roles.
    float bonus = 0.0f;
    for (const Role& role : kRoles)
        if (data.name.find(role.part) != std::string::npos) {
            prefix = LocalText::Get(role.caption);
            bonus = BuffDataBase::GetTotalBuffData(role.buff);
            break;
        }
    if (engine::Image* icon = npcIconImage.Get()) {
        UpgradeUi::SetSprite(npcIconImage, "CardIcon/Item/" + data.icon);
        // Takes its size from the sprite, so it has to follow SetSprite.
        icon->SetNativeSize();
    }
    // The text adds the role's total buff and this record's own: 10 and 5 with a percent value end
    // in "+15%".
    UpgradeUi::SetText(_curBuffText, prefix + "+" + UpgradeUi::General(bonus + record->_buffData) + suffix);
    UpgradePayViews* pay = _payViews.Get();
    // Runs before the test for a full level, so the pay views are brought up to date for a full
    // record too.
    const UpgradePay::Quote* quote = pay ? &pay->ShowFor(*record, Common::GetCurSceneName()) : nullptr;
    if (isFull) {
        // The button stays: a press says the maximum is reached.
        UpgradeUi::SetText(_levelText, LocalText::Get(285));
        return;
    }
    UpgradeUi::SetText(_levelText, "LV " + std::to_string(record->_level));
    if (!quote) return;
    nextLevel = quote->nextLevel;
    UpgradeUi::SetText(_nextBuffText, "+" + quote->effectNum + suffix);
}

void NpcItemOSA::ClickUpBtn() {
    UpgradePayViews* pay = _payViews.Get();
    if (!pay || !_curUpData) return;
    // The name is copied into the callback, which also looks the screen up again: by the time an
    // advert ends, this cell may show another card or be gone.
    const std::string name = _curUpData->_name;
    const auto pressed = pay->Press(name, ERewardAdsCallBack::UpNpcLevel, _cardData, [name] {
        if (UIItemUpgrate* screen = UIItemUpgrate::Registered())
            screen->RefreshAfterAdvert(ERewardAdsCallBack::UpNpcLevel, name);
    });
    // Other results of the press change nothing here; an advert's reward arrives through the
    // callback.
    if (pressed == UpgradePayViews::Pressed::Levelled) UpSuccess(name);
}

// Finds the cell by card name among the visible ones instead of taking this one for granted. The
// effect is started before Refresh binds the cells again.
void NpcItemOSA::UpSuccess(const std::string& name) {
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    ItemUpPageOSA* pages = screen ? screen->_pageOSA.Get() : nullptr;
    if (NpcOSA* grid = pages ? pages->npcOSA.Get() : nullptr) {
        if (engine::RecyclingListView* list = grid->_list.Get())
            for (auto* holder : list->visibleHolders())
                if (auto* cell = static_cast<UpgradeCellHolder<NpcItemOSA>*>(holder)->cell.Get();
                    cell && cell->_cardData.name == name)
                    UpgradeUi::PlayCopy(cell->_upEffect);
        grid->RefreshTotalView();
        grid->Refresh();
    }
    // Runs even when the grid was not found, because the level has already changed.
    if (UIGame* hud = UIGame::Registered()) hud->RefreshRedPoint();
}
