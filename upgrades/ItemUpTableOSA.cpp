/*
 * Fills the upgrade screen's tab bar and turns a press on a tab into a move of the carousel. Data
 * is the source of the tabs: cells are bound by index into it, so whenever it grows the list has
 * to get the new count through ResetItems. The shown index is not kept here but in
 * UIItemUpgrate::curIndex, which ChangeItem writes and the cells are given when bound.
 * TableOSAInit has to run first; until then AddNpc returns at once.
 */
#include "upgrades/ItemUpTableOSA.h"

#include "data/Common.h"
#include "data/LocalText.h"
#include "data/UpDataBase.h"
#include "engine/object/TypeRegistry.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpTableItem.h"
#include "upgrades/UpgradeCellHolder.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ItemUpTableOSA>("ItemUpTableOSA")
                            .Field("_list", &ItemUpTableOSA::_list)
                            .Field("_tabPrefab", &ItemUpTableOSA::_tabPrefab)
                            .Field("_incomeText", &ItemUpTableOSA::_incomeText)
                            .Field("_incomeRect", &ItemUpTableOSA::_incomeRect)
                            .Field("_totalIncomeText", &ItemUpTableOSA::_totalIncomeText)
                            .Field("_unlockText", &ItemUpTableOSA::_unlockText)
                            .Field("_unlockCountRect", &ItemUpTableOSA::_unlockCountRect)
                            .Field("_curUnlockCount", &ItemUpTableOSA::_curUnlockCount)
                            .Field("_totalUnlockCount", &ItemUpTableOSA::_totalUnlockCount)
                            .Done();

// Falls back to 0, the first tab, while no upgrade screen is registered.
int CurIndex() {
    const UIItemUpgrate* screen = UIItemUpgrate::Registered();
    return screen ? screen->curIndex : 0;
}
}  // namespace

TableItemData ItemUpTableOSA::Tab(EUpgratePageType type, const char* icon) {
    TableItemData tab;
    tab.bindPageType = type;
    tab.iconUrl = icon;
    return tab;
}

// Called once, after Data is filled and before the first ResetItems, since that reset needs the
// binder to be in place.
void ItemUpTableOSA::Hook() {
    engine::RecyclingListView* list = _list.Get();
    if (!list) return;
    UpgradeCellHolder<UpTableItem>::Hook(*list, _tabPrefab, {}, [this](UpTableItem& tab, int index) {
        if (index >= 0 && index < TabCount()) tab.Init(Data[static_cast<std::size_t>(index)], index, CurIndex(), *this);
    });
    // A tab view serves only tabs of its own page.
    list->SetIsRecyclable([this](const engine::RecyclingListView::ViewsHolder& vh, int index) {
        // The cast holds because the holders of this list are made by the
        // UpgradeCellHolder<UpTableItem> hook above.
        const auto& holder = static_cast<const UpgradeCellHolder<UpTableItem>&>(vh);
        const UpTableItem* tab = holder.cell.Get();
        // For example, a view last bound to the Furniture tab is accepted for index 0 and refused
        // for index 1, the Food tab.
        return tab && index >= 0 && index < TabCount() &&
               tab->_pageType == Data[static_cast<std::size_t>(index)].bindPageType;
    });
    list->Init();
}

// The first call builds the tabs and wires the list; later calls only refresh it and add the npc
// tab if it was unlocked in between. Furniture is index 0 and Food index 1, so the npc tab, when
// present, is index 2.
void ItemUpTableOSA::TableOSAInit(int index) {
    engine::RecyclingListView* list = _list.Get();
    if (!isInit) {
        UpgradeUi::SetText(_incomeText, LocalText::Get(1022) + ":");
        UpgradeUi::SetText(_unlockText, LocalText::Get(234) + ":");
        isInit = true;
        Data = {Tab(EUpgratePageType::Furniture, "fur"), Tab(EUpgratePageType::Food, "food")};
        if (UpDataBase::Unlock_Npc()) Data.push_back(Tab(EUpgratePageType::Npc, "npc"));
        Hook();
        if (list) list->ResetItems(TabCount());
    } else {
        // A count of 2 or less means the npc tab is still absent, as the other two are put in at
        // the first call. In the first scene a reopening does not add it.
        if (Common::GetCurSceneName() != Common::GetFirstSceneName() && UpDataBase::Unlock_Npc() && TabCount() <= 2)
            AddNpc();
        if (list) list->Refresh();
    }
    // Scrolling comes last, once the list knows its final count; an index of 2 exists only after
    // the npc tab is in.
    if (list) list->ScrollTo(index);
}

// Calling it again changes nothing: the loop finds the Npc tab and leaves. The count changes here,
// so the list is reset rather than refreshed.
void ItemUpTableOSA::AddNpc() {
    if (!isInit) return;
    for (const auto& tab : Data)
        if (tab.bindPageType == EUpgratePageType::Npc) return;
    Data.push_back(Tab(EUpgratePageType::Npc, "npc"));
    if (engine::RecyclingListView* list = _list.Get()) list->ResetItems(TabCount());
}

// The old index must be read before curIndex is overwritten. With tab 0 shown and tab 2 pressed,
// preIndex becomes 0, tab 0 loses its selected look, curIndex becomes 2 and the carousel scrolls
// to page 2. Pressing the shown tab again keeps its look but still scrolls.
void ItemUpTableOSA::ChangeItem(int curItem) {
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    if (!screen) return;
    preIndex = screen->curIndex;
    // A tab that is out of view has no holder to change; it receives the current index when it is
    // next bound.
    if (engine::RecyclingListView* list = _list.Get())
        if (auto* holder = static_cast<UpgradeCellHolder<UpTableItem>*>(list->GetItemViewsHolderIfVisible(preIndex)))
            if (UpTableItem* previous = holder->cell.Get(); previous && preIndex != curItem)
                previous->SelectState(false);
    screen->curIndex = curItem;
    if (ItemUpPageOSA* pages = screen->_pageOSA.Get()) pages->ScrollTo(curItem, 0.0f, 0.0f);
}

// Reaches only tabs that have a view at the moment.
void ItemUpTableOSA::RefreshTableByPage(EUpgratePageType pageType) {
    engine::RecyclingListView* list = _list.Get();
    if (!list) return;
    for (auto* vh : list->visibleHolders())
        if (UpTableItem* tab = static_cast<UpgradeCellHolder<UpTableItem>*>(vh)->cell.Get())
            tab->RefreshTableByPage(pageType);
}
