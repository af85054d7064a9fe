/*
 * Fills one dish cell from a card and handles a press on its pay button. RefreshUI looks up the
 * dish's stored record and its level rows; if something is missing the cell takes its locked look,
 * otherwise the record is kept in _curUpData, without which ClickUpBtn does nothing. A press that
 * stores a level at once goes on to UpSuccess, which finds cells by dish name because a cell can
 * be given another card as the list scrolls.
 */
#include "upgrades/FoodItemOSA.h"

#include <fmt/format.h>

#include "core/Fun.h"
#include "data/Common.h"
#include "data/EFoodType.h"
#include "data/LocalText.h"
#include "data/UpgradeLevels.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIGame.h"
#include "upgrades/FoodOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradeCellHolder.h"
#include "upgrades/UpgradePayViews.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FoodItemOSA>("FoodItemOSA")
                            .Field("_lockRect", &FoodItemOSA::_lockRect)
                            .Field("_unlockRect", &FoodItemOSA::_unlockRect)
                            .Field("_nextBuffRect", &FoodItemOSA::_nextBuffRect)
                            .Field("foodIconImage", &FoodItemOSA::foodIconImage)
                            .Field("_levelText", &FoodItemOSA::_levelText)
                            .Field("_upBtn", &FoodItemOSA::_upBtn)
                            .Field("_curBuffText", &FoodItemOSA::_curBuffText)
                            .Field("_nextBuffText", &FoodItemOSA::_nextBuffText)
                            .Field("_timeText", &FoodItemOSA::_timeText)
                            .Field("_payViews", &FoodItemOSA::_payViews)
                            .Field("_upEffect", &FoodItemOSA::_upEffect)
                            .Done();
}  // namespace

// The guard keeps the listener from being added twice, which would make one tap press the button
// twice.
void FoodItemOSA::ItemInit() {
    if (inited_) return;
    inited_ = true;
    if (engine::Button* up = _upBtn.Get()) up->onClick().AddListener([this] { ClickUpBtn(); });
}

// Puts the cell in its locked look and drops the record, so a later press is ignored. An empty
// reason means a dish that simply has no record yet and logs nothing.
bool FoodItemOSA::Locked(const std::string& why) {
    if (!why.empty()) Fun::LogWarning("FoodItemOSA: \"" + _cardData.name + "\" shows locked: " + why);
    _curUpData = nullptr;
    UpgradeUi::Show(_lockRect, true);
    UpgradeUi::Show(_unlockRect, false);
    return false;
}

void FoodItemOSA::RefreshUI(const Card& data) {
    _cardData = data;
    gameObject()->SetName(data.name);
    // Both looks are hidden first; the checks below then show exactly one of them, through Locked
    // or at the end of the checks.
    UpgradeUi::Show(_lockRect, false);
    UpgradeUi::Show(_unlockRect, false);
    const std::shared_ptr<UpDataBase> record = UpDataBase::GetUpData(data.name);
    if (!record) return (void)Locked("");
    const std::optional<EFoodType> dish = ParseEFoodType(data.name);
    if (!dish) return (void)Locked("no such dish");
    // The row lookup gets a copy with its type set, since the dish FoodOSA adds from the level
    // table carries just a name and an icon. _cardData keeps the card as it came.
    Card asDish = data;
    asDish.type = "3";
    std::string why;
    const auto rows = UpgradeLevels::OfCard(asDish, Common::GetCurSceneName(), &why);
    if (!rows || rows->empty()) return (void)Locked(rows ? "no level rows" : why);
    _curUpData = record;
    UpgradeUi::Show(_unlockRect, true);
    // The level counts the rows already reached: with 5 rows, level 5 is full and level 4 still
    // has one to buy.
    isFull = record->_level >= static_cast<int>(rows->size());
    UpgradeUi::SetSprite(foodIconImage, "CardIcon/Item/" + data.icon);
    if (record->_valueType == EValueType::Pct)
        suffix = "%";
    else if (record->_valueType == EValueType::Num)
        suffix = "";
    const std::optional<int> income = Common::GetFoodIncome(*dish);
    UpgradeUi::SetText(_curBuffText, std::to_string(income.value_or(0)) + suffix);
    const std::optional<float> time = Common::GetBestChefSpeed(data.name);
    UpgradeUi::SetText(_timeText, fmt::format("{:.1f}s", time.value_or(0.0f)));
    UpgradePayViews* pay = _payViews.Get();
    UpgradeUi::Show(_nextBuffRect, !isFull);
    UpgradeUi::Show(_upBtn, !isFull);
    if (isFull) {
        // The pay views are updated at the maximum too, so they do not keep the offer of the card
        // shown before; the returned quote is not needed here.
        if (pay) pay->ShowFor(*record, Common::GetCurSceneName());
        UpgradeUi::SetText(_levelText, LocalText::Get(285));
        return;
    }
    UpgradeUi::SetText(_levelText, "LV " + std::to_string(record->_level));
    if (!pay) return;
    const UpgradePay::Quote& quote = pay->ShowFor(*record, Common::GetCurSceneName());
    nextLevel = quote.nextLevel;
    const std::optional<int> next = Common::GetNextLevelFoodPrice(*dish, nextLevel);
    // Shows the gain, not the new total: an income of 100 now and 120 at the next level gives
    // "+20".
    UpgradeUi::SetText(_nextBuffText, "+" + std::to_string(next.value_or(0) - income.value_or(0)) + suffix);
}

void FoodItemOSA::ClickUpBtn() {
    UpgradePayViews* pay = _payViews.Get();
    if (!pay || !_curUpData) return;
    // The name is copied because the callback may run after the cell has been bound to another
    // dish; it captures neither the cell nor its record.
    const std::string name = _curUpData->_name;
    const auto pressed = pay->Press(name, ERewardAdsCallBack::UpFoodLevel, _cardData, [name] {
        if (UIItemUpgrate* screen = UIItemUpgrate::Registered())
            screen->RefreshAfterAdvert(ERewardAdsCallBack::UpFoodLevel, name);
    });
    // Other outcomes change nothing here; the advert route reports back through the callback
    // above.
    if (pressed == UpgradePayViews::Pressed::Levelled) UpSuccess(name);
}

void FoodItemOSA::UpSuccess(const std::string& name) {
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    ItemUpPageOSA* pages = screen ? screen->_pageOSA.Get() : nullptr;
    if (FoodOSA* grid = pages ? pages->foodOSA.Get() : nullptr) {
        // The cast relies on FoodOSA::Hook making holders derived from
        // UpgradeCellHolder<FoodItemOSA>. A dish scrolled out of view has no match and plays no
        // effect.
        if (engine::RecyclingListView* list = grid->_list.Get())
            for (auto* holder : list->visibleHolders())
                if (auto* cell = static_cast<UpgradeCellHolder<FoodItemOSA>*>(holder)->cell.Get();
                    cell && cell->_cardData.name == name)
                    UpgradeUi::PlayCopy(cell->_upEffect);
        grid->RefreshTotalView();
        grid->Refresh();
    }
    if (UIGame* hud = UIGame::Registered()) hud->RefreshRedPoint();
}
