#pragma once

#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "upgrades/TableItemData.h"

class UpTableItem;

// The upgrade screen's tab bar over a recycling list, and the totals of the shown page: the
// placed furniture's income bonus and how many items of the page's kind are owned.
class ItemUpTableOSA : public engine::Component {
public:
    engine::Handle<engine::RecyclingListView> _list;
    // One tab (carries an UpTableItem).
    engine::Handle<engine::SceneObject> _tabPrefab;
    engine::Handle<engine::Text> _incomeText;
    engine::Handle<engine::SceneObject> _incomeRect;
    engine::Handle<engine::Text> _totalIncomeText;
    engine::Handle<engine::Text> _unlockText;
    engine::Handle<engine::SceneObject> _unlockCountRect;
    engine::Handle<engine::Text> _curUnlockCount;
    engine::Handle<engine::Text> _totalUnlockCount;

    std::vector<TableItemData> Data;
    bool isInit = false;
    int preIndex = -1;

    void TableOSAInit(int index);
    void AddNpc();
    // A tab pressed: the previous one looks unselected, the carousel goes to the page.
    void ChangeItem(int curItem);
    void RefreshTableByPage(EUpgratePageType pageType);
    int TabCount() const { return static_cast<int>(Data.size()); }

private:
    void Hook();
    static TableItemData Tab(EUpgratePageType type, const char* icon);
};
