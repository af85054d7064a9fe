/*
 * Runs the carousel of upgrade pages and keeps it in step with the tab bar. PageOSAInit hooks the
 * list once, fills Data with the page kinds and scrolls to the wanted page; the create callback
 * builds a page from the prefab of its kind and initialises the grid inside. ScrollTo then marks
 * the tab and refreshes the page if it is in view. Data must stay in the order furniture, food,
 * npc, because ScrollTo works out the page kind from the index alone.
 */
#include "upgrades/ItemUpPageOSA.h"

#include <memory>

#include "data/Common.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"
#include "upgrades/CurSelectFur.h"
#include "upgrades/FoodItemViewsHolder.h"
#include "upgrades/FoodOSA.h"
#include "upgrades/FurnitureItemViewsHolder.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/NpcItemViewsHolder.h"
#include "upgrades/NpcOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgratePageItemViewsHolder.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ItemUpPageOSA>("ItemUpPageOSA")
                            .Field("_list", &ItemUpPageOSA::_list)
                            .Field("furItemPrefab", &ItemUpPageOSA::furItemPrefab)
                            .Field("foodItemPrefab", &ItemUpPageOSA::foodItemPrefab)
                            .Field("npcItemPrefab", &ItemUpPageOSA::npcItemPrefab)
                            .Done();

PageItemData Page(EUpgratePageType type) {
    PageItemData page;
    page.pageType = type;
    return page;
}

// The first furniture record of the restaurant, in stored order.
std::shared_ptr<UpDataBase> FirstFurniture() {
    const UserData* user = UserData::inst().get();
    if (const UpDataMap* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr)
        for (const auto& [name, record] : *records)
            if (record && record->_dataType == EUpDataType::Fur) return record;
    return nullptr;
}
}  // namespace

// Sets the callbacks that make, bind and recycle pages, then starts the list. They read Data when
// they are called, so PageOSAInit can hook first and fill it afterwards.
void ItemUpPageOSA::Hook() {
    engine::RecyclingListView* list = _list.Get();
    if (!list) return;
    // The callbacks hold a handle instead of a bare pointer and check it on each call, since they
    // are stored in the list and not in this component.
    const engine::Handle<ItemUpPageOSA> self(this);
    list->SetCreateHolder([self](int index) -> std::unique_ptr<engine::RecyclingListView::ViewsHolder> {
        ItemUpPageOSA* pages = self.Get();
        engine::RecyclingListView* view = pages ? pages->_list.Get() : nullptr;
        // An index outside Data, or a carousel that is gone, gives None, which leads to a plain
        // holder and an empty page.
        const EUpgratePageType type = pages && index >= 0 && index < static_cast<int>(pages->Data.size())
                                          ? pages->Data[static_cast<std::size_t>(index)].pageType
                                          : EUpgratePageType::None;
        std::unique_ptr<UpgratePageItemViewsHolder> holder;
        if (type == EUpgratePageType::Furniture)
            holder = std::make_unique<FurnitureItemViewsHolder>();
        else if (type == EUpgratePageType::Npc)
            holder = std::make_unique<NpcItemViewsHolder>();
        else if (type == EUpgratePageType::Food)
            holder = std::make_unique<FoodItemViewsHolder>();
        else
            holder = std::make_unique<UpgratePageItemViewsHolder>();
        // Set for plain holders too, because the recycling test below compares this field.
        holder->pageType = type;
        const engine::SceneObject* prefab = nullptr;
        if (pages) {
            if (type == EUpgratePageType::Furniture)
                prefab = pages->furItemPrefab.Get();
            else if (type == EUpgratePageType::Npc)
                prefab = pages->npcItemPrefab.Get();
            else if (type == EUpgratePageType::Food)
                prefab = pages->foodItemPrefab.Get();
            else
                engine::Log::Error(std::string("Unrecognized model type: ") + EUpgratePageTypeName(type));
        }
        // The list still gets a holder with a root when there is no prefab or no content to put it
        // under.
        if (!prefab || !view || !view->content()) {
            holder->root = engine::SceneObject::Create("Page");
            return holder;
        }
        engine::SceneObject* made = engine::SceneObject::Instantiate(prefab, view->content()->gameObject());
        made->SetName(std::string("Page") + EUpgratePageTypeName(type));
        made->SetActive(true);
        holder->root = made;
        // The grid on the page's root is kept in the view and initialised.
        if (auto* grid = made->GetComponentInChildren<FurnitureOSA>(true)) {
            // The cast gives null when the grid sits on a page of another kind; the grid is
            // initialised all the same.
            if (auto* page = dynamic_cast<FurnitureItemViewsHolder*>(holder.get())) page->furnitureOSA = grid;
            // InitData also stores the grid in the registered screen's carousel, which is where
            // RefreshPage finds it.
            grid->InitData();
        }
        if (auto* grid = made->GetComponentInChildren<FoodOSA>(true)) {
            if (auto* page = dynamic_cast<FoodItemViewsHolder*>(holder.get())) page->foodOSA = grid;
            grid->InitData();
        }
        if (auto* grid = made->GetComponentInChildren<NpcOSA>(true)) {
            if (auto* page = dynamic_cast<NpcItemViewsHolder*>(holder.get())) page->npcOSA = grid;
            grid->InitData();
        }
        return holder;
    });
    // Binding has nothing to do: a page is filled when it is created and again by RefreshPage.
    list->SetBindHolder([](engine::RecyclingListView::ViewsHolder&) {});
    // A page can be reused just for an index of the same kind, as its prefab and grid belong to
    // that kind. A furniture page given to index 1 would show furniture under the food tab.
    list->SetIsRecyclable([self](const engine::RecyclingListView::ViewsHolder& vh, int index) {
        const ItemUpPageOSA* pages = self.Get();
        return pages && index >= 0 && index < static_cast<int>(pages->Data.size()) &&
               static_cast<const UpgratePageItemViewsHolder&>(vh).pageType ==
                   pages->Data[static_cast<std::size_t>(index)].pageType;
    });
    list->Init();
}

void ItemUpPageOSA::PageOSAInit(int index) {
    engine::RecyclingListView* list = _list.Get();
    // The first call builds the page list; later ones keep it, adding the npc page if it has been
    // unlocked since. Both then scroll to the wanted page.
    if (!isInit) {
        isInit = true;
        Hook();
        Data = {Page(EUpgratePageType::Furniture), Page(EUpgratePageType::Food)};
        if (UpDataBase::Unlock_Npc()) Data.push_back(Page(EUpgratePageType::Npc));
        if (list) list->ResetItems(static_cast<int>(Data.size()));
    } else {
        // A size of at most 2 means just furniture and food are there. On this path the npc page
        // is not added in the first scene.
        if (Common::GetCurSceneName() != Common::GetFirstSceneName() && UpDataBase::Unlock_Npc() && Data.size() <= 2)
            AddNpc();
        if (list) list->Refresh();
    }
    ScrollTo(index);
}

// Does nothing before the first PageOSAInit, which decides on the npc page itself, or when the
// page is already there. Appending puts it at index 2, the place ScrollTo expects.
void ItemUpPageOSA::AddNpc() {
    if (!isInit) return;
    for (const auto& page : Data)
        if (page.pageType == EUpgratePageType::Npc) return;
    Data.push_back(Page(EUpgratePageType::Npc));
    if (engine::RecyclingListView* list = _list.Get()) list->ResetItems(static_cast<int>(Data.size()));
}

void ItemUpPageOSA::ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart,
                             float normalizedPositionOfItemPivotToUse) {
    engine::RecyclingListView* list = _list.Get();
    if (!list) return;
    list->ScrollTo(itemIndex, normalizedOffsetFromViewportStart, normalizedPositionOfItemPivotToUse);
    // Index 0 gives 1, Furniture, and index 2 gives 3, Npc.
    const auto type = static_cast<EUpgratePageType>(itemIndex + 1);
    UIItemUpgrate* screen = UIItemUpgrate::Registered();
    // The tab is marked before the page is refreshed, as the refresh writes the page's own totals
    // on the same bar.
    if (ItemUpTableOSA* bar = screen ? screen->_tableOSA.Get() : nullptr) bar->RefreshTableByPage(type);
    // A page with no visible holder is left alone; its grid is initialised when the page is
    // created.
    if (list->GetItemViewsHolderIfVisible(itemIndex)) RefreshPage(type);
}

// Runs the grid's InitData again, which reloads its data and rewrites the bar's totals after
// another page has used it. A grid that has not been created yet has an empty handle and is
// skipped.
void ItemUpPageOSA::RefreshPage(EUpgratePageType pageType) {
    switch (pageType) {
        case EUpgratePageType::Furniture:
            if (FurnitureOSA* grid = furnitureOSA.Get()) {
                grid->InitData();
                // InitData has already written the totals from the selected piece; this writes
                // them again from the first stored furniture record.
                if (CurSelectFur* panel = grid->curSelectShowFur.Get()) panel->RefreshTotalView(FirstFurniture());
            }
            break;
        case EUpgratePageType::Food:
            if (FoodOSA* grid = foodOSA.Get()) grid->InitData();
            break;
        case EUpgratePageType::Npc:
            if (NpcOSA* grid = npcOSA.Get()) grid->InitData();
            break;
        case EUpgratePageType::None: break;
    }
}
