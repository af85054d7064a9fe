#pragma once

#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RecyclingListView.h"
#include "upgrades/PageItemData.h"

class FoodOSA;
class FurnitureOSA;
class NpcOSA;

// The upgrade screen's horizontal carousel of full-width pages, one per tab, over a recycling
// list; each page holds its grid.
class ItemUpPageOSA : public engine::Component {
public:
    engine::Handle<engine::RecyclingListView> _list;
    engine::Handle<engine::SceneObject> furItemPrefab;
    engine::Handle<engine::SceneObject> foodItemPrefab;
    engine::Handle<engine::SceneObject> npcItemPrefab;

    std::vector<PageItemData> Data;
    bool isInit = false;
    engine::Handle<FurnitureOSA> furnitureOSA;
    engine::Handle<FoodOSA> foodOSA;
    engine::Handle<NpcOSA> npcOSA;

    void PageOSAInit(int index);
    void AddNpc();
    // Shows page itemIndex, selects its tab and refreshes the page when it is in view.
    void ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart = 0.0f,
                  float normalizedPositionOfItemPivotToUse = 0.0f);
    // Refreshes the page of that type (its grid and the tab bar's totals), if it was built.
    void RefreshPage(EUpgratePageType pageType);

private:
    void Hook();
};
