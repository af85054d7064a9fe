/*
 * Draws one furniture cell and lets it compete for the grid's red points. RefreshUI loads the
 * record and level rows, restores the check mark from the grid's selected name, and stores a price
 * quote; RefreshSmallerRedPoint then compares that quote with the cell holding the mark. Taps and
 * won marks both go through FurnitureOSA::OnClick, which moves the selection and updates the
 * detail panel. ItemInit must run first, as it supplies the grid these steps use.
 */
#include "upgrades/FurnitureItemOSA.h"

#include <limits>

#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "engine/object/TypeRegistry.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FurnitureItemOSA>("FurnitureItemOSA")
                            .Field("_colorStarSprite", &FurnitureItemOSA::_colorStarSprite)
                            .Field("_grayStarSprite", &FurnitureItemOSA::_grayStarSprite)
                            .Field("lockRec", &FurnitureItemOSA::lockRec)
                            .Field("unlockRec", &FurnitureItemOSA::unlockRec)
                            .Field("_redPointImage", &FurnitureItemOSA::_redPointImage)
                            .Field("_checkImage", &FurnitureItemOSA::_checkImage)
                            .Field("_furFrameImage", &FurnitureItemOSA::_furFrameImage)
                            .Field("_furIconImage", &FurnitureItemOSA::_furIconImage)
                            .Field("_levelImageList", &FurnitureItemOSA::_levelImageList)
                            .Field("_clickBtn", &FurnitureItemOSA::_clickBtn)
                            .Field("_lockBtn", &FurnitureItemOSA::_lockBtn)
                            .Done();

// Stands for "no price". RefreshSmallerRedPoint drops a cell that returns it before looking at the
// balance.
constexpr int kNoPrice = std::numeric_limits<int>::max();
}  // namespace

void FurnitureItemOSA::ItemInit(FurnitureOSA& grid) {
    grid_ = &grid;
    if (engine::Button* click = _clickBtn.Get()) click->onClick().AddListener([this] { ClickBtn(); });
    if (engine::Button* locked = _lockBtn.Get())
        locked->onClick().AddListener([] {
            if (UIItemUpgrate* screen = UIItemUpgrate::Registered()) screen->ShowHintPanel(LocalText::Get(243));
        });
}

void FurnitureItemOSA::SetRedPoint(bool shown) { UpgradeUi::Show(_redPointImage, shown); }

void FurnitureItemOSA::SetCheck(bool shown) { UpgradeUi::Show(_checkImage, shown); }

void FurnitureItemOSA::ClickBtn() {
    if (FurnitureOSA* grid = grid_.Get()) grid->OnClick(*this);
}

void FurnitureItemOSA::RefreshUI(const Card& data) {
    cardData = data;
    cardName = data.name;
    // Found by the item's name, as the cooking list's items are.
    gameObject()->SetName(cardName);
    upData = UpDataBase::GetUpData(cardName);
    // Emptied before the lock test, so a cell that turns out locked does not keep the previous
    // card's quote.
    quote_ = UpgradePay::Quote();
    const std::string scene = Common::GetCurSceneName();
    std::string why;
    // A piece without a record is locked quietly; one with a record but no level rows is locked
    // with a warning.
    hierBuildLevel = upData ? UpgradeLevels::OfCard(data, scene, &why) : std::nullopt;
    if (upData && !hierBuildLevel) Fun::LogWarning("FurnitureItemOSA: \"" + cardName + "\" shows locked: " + why);
    const bool unlocked = upData && hierBuildLevel;
    UpgradeUi::Show(lockRec, !unlocked);
    UpgradeUi::Show(unlockRec, unlocked);
    if (!unlocked) {
        SetRedPoint(false);
        SetCheck(false);
        return;
    }
    UpgradeUi::SetSprite(_furFrameImage, "CardIcon/Fur/" + data.rare);
    UpgradeUi::SetSprite(_furIconImage, "CardIcon/Item/" + data.icon);
    // Cleared here because the cell may have shown another card; RefreshSmallerRedPoint below can
    // turn it on again.
    SetRedPoint(false);
    FurnitureOSA* grid = grid_.Get();
    // The selection is matched by name, as the same cell can show different cards. If this cell
    // held the selection and now shows another piece, the grid's handle is dropped, or OnClick
    // would treat it as the previous choice.
    const bool selected = grid && cardName == grid->_curSelectFurName;
    SetCheck(selected);
    if (selected)
        grid->_selectFurnitureItem = this;
    else if (grid && grid->_selectFurnitureItem.Get() == this)
        grid->_selectFurnitureItem = nullptr;
    // Must come before RefreshSmallerRedPoint, which reads its prices from this quote.
    quote_ = UpgradePay::Rule(*upData, &*hierBuildLevel, UpgradePay::Current(false));
    if (upData->_level < static_cast<int>(hierBuildLevel->size())) RefreshSmallerRedPoint();
    // At level 3 with 5 images, indexes 0 to 2 get the coloured star and 3 and 4 the gray one.
    for (std::size_t i = 0; i < _levelImageList.size(); ++i)
        UpgradeUi::SetSprite(_levelImageList[i],
                             static_cast<int>(i) < upData->_level ? _colorStarSprite : _grayStarSprite);
}

int FurnitureItemOSA::GetItemMoney() const {
    using State = UpgradePay::State;
    return quote_.state == State::Hidden || quote_.state == State::Max ? kNoPrice : quote_.price;
}

int FurnitureItemOSA::GetItemDiamond() const {
    using State = UpgradePay::State;
    // A quote can have a money price and no diamond price, so the optional is tested as well.
    if (quote_.state == State::Hidden || quote_.state == State::Max || !quote_.diamondPrice) return kNoPrice;
    return *quote_.diamondPrice;
}

// Runs the same contest for money and for diamonds. With a balance of 500, a first cell priced 300
// takes the free mark, a later one at 200 takes it over, and another at 200 leaves it. The balance
// is tested just for a free mark, since a price below a payable one is payable too.
void FurnitureItemOSA::RefreshSmallerRedPoint() {
    FurnitureOSA* grid = grid_.Get();
    const GameData* economy = GameData::Instance();
    if (!grid || !economy) return;
    const auto takeOver = [&](engine::Handle<FurnitureItemOSA>& holder, int price, int balance,
                              int (FurnitureItemOSA::*of)() const) {
        if (price == kNoPrice) return;
        FurnitureItemOSA* current = holder.Get();
        // The earlier cell keeps a tie.
        const bool take = current ? price < (current->*of)() : balance >= price;
        if (!take) return;
        if (current) current->SetRedPoint(false);
        holder = this;
        SetRedPoint(true);
        // Winning a mark also selects the piece, so the detail panel follows the contest while the
        // cells are being refreshed.
        grid->OnClick(*this);
    };
    takeOver(grid->leastMoneyItem, GetItemMoney(), economy->Money(), &FurnitureItemOSA::GetItemMoney);
    takeOver(grid->leastDiamondItem, GetItemDiamond(), economy->_diamond, &FurnitureItemOSA::GetItemDiamond);
}
