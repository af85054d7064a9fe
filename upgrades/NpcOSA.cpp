/*
 * Lists the staff employed in the current scene and writes their number to the tab bar. InitData
 * wires the list once, and on every call merges the saved records into Data and recounts. After
 * that first call Data only grows until ClearPreSceneData empties it, so cards of a scene that was
 * left stay in the grid until that is called.
 */
#include "upgrades/NpcOSA.h"

#include <algorithm>

#include "data/Common.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/NpcCellViewsHolder.h"
#include "upgrades/NpcItemOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradeCellHolder.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NpcOSA>("NpcOSA")
                            .Field("_list", &NpcOSA::_list)
                            .Field("_cellPrefab", &NpcOSA::_cellPrefab)
                            .Field("_bottomAdaptiveArea", &NpcOSA::_bottomAdaptiveArea)
                            .Done();
}  // namespace

// The callback gives each cell its button listener when the cell's holder is made.
void NpcOSA::Hook() {
    UpgradeCellHolder<NpcItemOSA>::HookItems<NpcCellViewsHolder>(_list.Get(), _cellPrefab, Data,
                                                                 [](NpcItemOSA& cell) { cell.ItemInit(); });
}

// The banner area is adapted on every call, outside the guard, because the banner can change
// between two openings.
void NpcOSA::InitData() {
    BannerAdaptive();
    if (!isInit) {
        // Makes the grid known to the carousel; NpcItemOSA::UpSuccess reaches it through this
        // handle.
        if (UIItemUpgrate* screen = UIItemUpgrate::Registered())
            if (ItemUpPageOSA* pages = screen->_pageOSA.Get()) pages->npcOSA = this;
        Data.clear();
        Hook();
        isInit = true;
    }
    ResfreshUnlockNpcData();
    RefreshTotalView();
}

// Binds the existing cells again with the count unchanged; newly hired staff appear only through
// ResfreshUnlockNpcData.
void NpcOSA::Refresh() { UpgradeCellHolder<NpcItemOSA>::Rebind(_list.Get()); }

// Appends the card of each Npc record that Data does not hold yet, compared by name. With A in
// Data and records for A and B, only B is added. A record without a card in the scene's staff list
// is skipped.
void NpcOSA::ResfreshUnlockNpcData() {
    const std::vector<Card> cards = Common::GetSceneNpcList();
    const UserData* user = UserData::inst().get();
    if (const UpDataMap* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr)
        for (const auto& [name, record] : *records) {
            if (!record || record->_dataType != EUpDataType::Npc) continue;
            for (const Card& card : cards)
                if (card.name == record->_name &&
                    std::none_of(Data.begin(), Data.end(), [&](const Card& c) { return c.name == card.name; }))
                    Data.push_back(card);
        }
    // Also reached without a user or records, so the list's count always matches Data.
    UpgradeCellHolder<NpcItemOSA>::Reset(_list.Get(), static_cast<int>(Data.size()));
}

// The first number counts Npc records, the second the scene's staff list: 3 records and 8 cards
// read "3" and "/8". The records are gathered even when there is no tab bar to write to.
void NpcOSA::RefreshTotalView() {
    totalNpcDatas.clear();
    const UserData* user = UserData::inst().get();
    if (const UpDataMap* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr)
        for (const auto& [name, record] : *records)
            if (record && record->_dataType == EUpDataType::Npc) totalNpcDatas.push_back(record);
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    ItemUpTableOSA* bar = screen ? screen->_tableOSA.Get() : nullptr;
    if (!bar) return;
    // The pages share one bar, so this page hides the income part and shows the count.
    UpgradeUi::Show(bar->_incomeRect, false);
    UpgradeUi::Show(bar->_unlockCountRect, true);
    UpgradeUi::SetText(bar->_curUnlockCount, std::to_string(totalNpcDatas.size()));
    UpgradeUi::SetText(bar->_totalUnlockCount, "/" + std::to_string(Common::GetSceneNpcList().size()));
}

// Leaves isInit and the wiring in place, so the next InitData only has to fill Data again.
void NpcOSA::ClearPreSceneData() {
    Data.clear();
    UpgradeCellHolder<NpcItemOSA>::Reset(_list.Get(), 0);
}
