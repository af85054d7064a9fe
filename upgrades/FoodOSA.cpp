/*
 * Builds the list of dishes for the current restaurant and writes the dish count on the tab bar.
 * InitData hooks the list once, then on each call extends Data and recounts the records. Data
 * keeps its entries between calls, so additions are checked by name, and ClearPreSceneData has to
 * empty it before another restaurant's dishes are gathered.
 */
#include "upgrades/FoodOSA.h"

#include <algorithm>

#include "data/Common.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "upgrades/FoodCellViewsHolder.h"
#include "upgrades/FoodItemOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradeCellHolder.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FoodOSA>("FoodOSA")
                            .Field("_list", &FoodOSA::_list)
                            .Field("_cellPrefab", &FoodOSA::_cellPrefab)
                            .Field("_bottomAdaptiveArea", &FoodOSA::_bottomAdaptiveArea)
                            .Done();

bool Listed(const std::vector<Card>& data, const std::string& name) {
    return std::any_of(data.begin(), data.end(), [&](const Card& c) { return c.name == name; });
}
}  // namespace

void FoodOSA::Hook() {
    UpgradeCellHolder<FoodItemOSA>::HookItems<FoodCellViewsHolder>(_list.Get(), _cellPrefab, Data,
                                                                   [](FoodItemOSA& cell) { cell.ItemInit(); });
}

void FoodOSA::InitData() {
    BannerAdaptive();
    if (!isInit) {
        // The grid stores itself in the page carousel, where FoodItemOSA::UpSuccess and
        // ItemUpPageOSA::RefreshPage look for it.
        if (UIItemUpgrate* screen = UIItemUpgrate::Registered())
            if (ItemUpPageOSA* pages = screen->_pageOSA.Get()) pages->foodOSA = this;
        Data.clear();
        Hook();
        isInit = true;
    }
    ResfreshUnlockFoodData();
    RefreshTotalView();
}

// Leaves Data and the item count alone: a stored level changes the cells' figures, not which
// dishes are listed.
void FoodOSA::Refresh() { UpgradeCellHolder<FoodItemOSA>::Rebind(_list.Get()); }

void FoodOSA::ResfreshUnlockFoodData() {
    const std::string scene = Common::GetCurSceneName();
    const RunState* tables = RunState::Tables();
    if (const SceneFoodLevel* table = tables ? tables->foodLevelDic.get(scene) : nullptr) {
        // The dish in the row with id "1" is listed without needing a record. Its card is made
        // here with the dish's name serving as the icon too.
        const auto free = std::find_if(table->foodData.begin(), table->foodData.end(),
                                       [](const HierarchyFoodLevel& row) { return row.id == "1"; });
        if (free != table->foodData.end() && !Listed(Data, free->name)) {
            Card card;
            card.name = free->name;
            card.icon = free->name;
            Data.push_back(card);
        }
    }
    const std::vector<Card> cards = Common::GetSceneFoodList();
    const UserData* user = UserData::inst().get();
    // The records decide which dishes are added and in what order; the scene's cards supply the
    // content. A food record with no card of the same name adds nothing.
    if (const UpDataMap* records = user ? user->upDataDic().get(scene) : nullptr)
        for (const auto& [name, record] : *records) {
            if (!record || record->_dataType != EUpDataType::Food) continue;
            for (const Card& card : cards)
                if (card.name == record->_name && !Listed(Data, card.name)) Data.push_back(card);
        }
    UpgradeCellHolder<FoodItemOSA>::Reset(_list.Get(), static_cast<int>(Data.size()));
}

// Counts food records rather than the entries of Data, so a dish listed without a record is not in
// the first number.
void FoodOSA::RefreshTotalView() {
    totalFoodDatas.clear();
    const UserData* user = UserData::inst().get();
    if (const UpDataMap* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr)
        for (const auto& [name, record] : *records)
            if (record && record->_dataType == EUpDataType::Food) totalFoodDatas.push_back(record);
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    ItemUpTableOSA* bar = screen ? screen->_tableOSA.Get() : nullptr;
    if (!bar) return;
    // The tab bar is shared by the pages, so the income readout is hidden before the count takes
    // over.
    UpgradeUi::Show(bar->_incomeRect, false);
    UpgradeUi::SetText(bar->_curUnlockCount, std::to_string(totalFoodDatas.size()));
    // The total is one more than the scene's food list: 7 listed dishes show "/8".
    UpgradeUi::SetText(bar->_totalUnlockCount, "/" + std::to_string(Common::GetSceneFoodList().size() + 1));
    UpgradeUi::Show(bar->_unlockCountRect, true);
}

// isInit stays set, so the list keeps its hooks and the next InitData just fills Data again.
void FoodOSA::ClearPreSceneData() {
    Data.clear();
    UpgradeCellHolder<FoodItemOSA>::Reset(_list.Get(), 0);
}
