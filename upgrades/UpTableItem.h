#pragma once

#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "upgrades/TableItemData.h"

class ItemUpTableOSA;

// One tab of the upgrade screen's tab bar.
class UpTableItem : public engine::Component {
public:
    std::vector<engine::Handle<engine::Image>> icons;
    engine::Handle<engine::SceneObject> _selectRect;
    engine::Handle<engine::SceneObject> _noselectRect;
    engine::Handle<engine::Button> clickBtn;
    bool itemInit = false;
    int _itemIndex = -1;
    EUpgratePageType _pageType = EUpgratePageType::None;

    // Bound to tab `index` of the bar; icons and button are set up on the first binding only.
    void Init(const TableItemData& data, int index, int curIndex, ItemUpTableOSA& bar);
    void SelectState(bool select);
    void RefreshTableByPage(EUpgratePageType pageType);
    void Click();

private:
    engine::Handle<ItemUpTableOSA> bar_;
};
