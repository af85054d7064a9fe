/*
 * Gathers the placed furniture of the current restaurant, keeps one piece selected and feeds the
 * detail panel. Refresh is the main path: it extends and sorts Data, settles the selection, clears
 * the red point holders and then resets the list, whose cells read that state as they redraw. The
 * selection is kept as a name as well as a cell handle, because the cell can be given another card
 * while the name still identifies the piece.
 */
#include "upgrades/FurnitureOSA.h"

#include <algorithm>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "upgrades/CurSelectFur.h"
#include "upgrades/FurnitureCellViewsHolder.h"
#include "upgrades/FurnitureItemOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradeCellHolder.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FurnitureOSA>("FurnitureOSA")
                            .Field("curSelectShowFur", &FurnitureOSA::curSelectShowFur)
                            .Field("_list", &FurnitureOSA::_list)
                            .Field("_cellPrefab", &FurnitureOSA::_cellPrefab)
                            .Field("_bottomAdaptiveArea", &FurnitureOSA::_bottomAdaptiveArea)
                            .Done();

// Levels a piece sorted last has: fixed here, whatever its table's length.
constexpr int kSortedLast = 5;

// A card without a record counts as level 0 and so sorts with the unfinished pieces.
int LevelOf(const Card& card) {
    const auto record = UpDataBase::GetUpData(card.name);
    return record ? record->_level : 0;
}
}  // namespace

void FurnitureOSA::Hook() {
    UpgradeCellHolder<FurnitureItemOSA>::HookItems<FurnitureCellViewsHolder>(
        _list.Get(), _cellPrefab, Data, [this](FurnitureItemOSA& cell) { cell.ItemInit(*this); });
}

void FurnitureOSA::InitData() {
    BannerAdaptive();
    if (!isInit) {
        if (UIItemUpgrate* screen = UIItemUpgrate::Registered())
            if (ItemUpPageOSA* pages = screen->_pageOSA.Get()) pages->furnitureOSA = this;
        // The panel is bound before Refresh below sends it a record to show.
        if (CurSelectFur* panel = curSelectShowFur.Get()) panel->UIComponentBind();
        Data.clear();
        Hook();
        isInit = true;
    }
    Refresh();
}

// The order matters: cells compare themselves with _curSelectFurName and with the red point
// holders while they redraw, so both must be settled before the list is reset. Holders left from
// the last pass would make cells compete against old prices.
void FurnitureOSA::Refresh() {
    CheckHierFurPool();
    SelectFirstFur();
    ClearRedPointHint();
    UpgradeCellHolder<FurnitureItemOSA>::Reset(_list.Get(), static_cast<int>(Data.size()));
}

void FurnitureOSA::ClearRedPointHint() {
    leastMoneyItem = nullptr;
    leastDiamondItem = nullptr;
}

void FurnitureOSA::CheckHierFurPool() {
    const GameData* economy = GameData::Instance();
    const std::string scene = Common::GetCurSceneName();
    // Skipped once Data has as many entries as there are cards; the sort at the end still runs, as
    // levels may have changed.
    if (economy && static_cast<int>(Data.size()) < economy->CardNum()) {
        const OrderedMap<int, std::vector<Card>> levels = Common::GetLevelCardDic();
        if (!levels.empty()) {
            int cards = economy->CardNum();
            int complete = 0;
            // Spends the card count level by level. With levels of 3, 4 and 5 cards and 8 cards
            // owned, 3 and 4 are paid for, 1 is left, and complete is 2.
            for (const auto& [level, list] : levels) {
                if (cards < static_cast<int>(list.size())) break;
                cards -= static_cast<int>(list.size());
                ++complete;
            }
            // The loop below includes index complete itself, so the level in progress is searched
            // too. When the cards cover all 3 levels, 3 is cut to 2, the last index.
            complete = std::min(complete, static_cast<int>(levels.size()) - 1);
            const auto* placed = economy->_unlockFurnitureDic->get(scene);
            for (int i = 0; i <= complete; ++i) {
                const std::vector<Card>* list = levels.get(i);
                if (!list) {
                    Fun::LogWarning("FurnitureOSA: the cards of " + scene + " have no level " + std::to_string(i));
                    continue;
                }
                for (const Card& card : *list) {
                    if (card.type != "1") continue;
                    // Data survives between calls, so a piece already listed is passed over.
                    if (std::any_of(Data.begin(), Data.end(), [&](const Card& c) { return c.name == card.name; }))
                        continue;
                    const auto id = CFunc::ParseInt32(card.id);
                    // A piece needs a numeric id that is in the scene's unlocked list; otherwise
                    // it stays out of the grid.
                    if (!id || !placed || std::find(placed->begin(), placed->end(), *id) == placed->end()) continue;
                    Data.push_back(card);
                }
            }
        }
    }
    // Moves level 5 pieces to the end. The stable form keeps the order within both groups, so
    // pieces do not jump about between refreshes.
    std::stable_partition(Data.begin(), Data.end(), [](const Card& c) { return LevelOf(c) != kSortedLast; });
}

void FurnitureOSA::SelectFirstFur() {
    CurSelectFur* panel = curSelectShowFur.Get();
    if (!panel) return;
    std::shared_ptr<UpDataBase> pick;
    // An empty name counts as blank too, since all_of is true for an empty range.
    const bool blank = std::all_of(_curSelectFurName.begin(), _curSelectFurName.end(),
                                   [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    if (!blank) pick = UpDataBase::GetUpData(_curSelectFurName);
    // Without a usable earlier choice, takes the first furniture record that is not at level 5, or
    // the first one of all if they are all at 5. With no furniture record pick stays null and the
    // name is emptied.
    if (!pick) {
        std::shared_ptr<UpDataBase> first;
        const UserData* user = UserData::inst().get();
        if (const UpDataMap* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr)
            for (const auto& [name, record] : *records) {
                if (!record || record->_dataType != EUpDataType::Fur) continue;
                if (!first) first = record;
                if (record->_level != kSortedLast) {
                    pick = record;
                    break;
                }
            }
        if (!pick) pick = first;
    }
    panel->RefreshTotalView(pick);
    panel->RefreshCurSelect(pick);
    _curSelectFurName = pick ? pick->_name : std::string();
}

// Reached from a tap and from a cell that wins a red point. The old check mark is removed before
// the handle is replaced, because the handle is the way to the old cell.
void FurnitureOSA::OnClick(FurnitureItemOSA& item) {
    if (FurnitureItemOSA* previous = _selectFurnitureItem.Get(); previous && previous != &item)
        previous->SetCheck(false);
    _selectFurnitureItem = &item;
    if (item.upData) _curSelectFurName = item.upData->_name;
    item.SetCheck(true);
    if (CurSelectFur* panel = curSelectShowFur.Get()) panel->RefreshCurSelect(item.upData);
}

void FurnitureOSA::ClearPreSceneData() {
    // Forgetting the name makes the next SelectFirstFur choose from the new scene's records.
    // isInit stays set, so the list is not hooked again.
    _curSelectFurName.clear();
    _selectFurnitureItem = nullptr;
    ClearRedPointHint();
    Data.clear();
    UpgradeCellHolder<FurnitureItemOSA>::Reset(_list.Get(), 0);
}
