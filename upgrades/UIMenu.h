#pragma once

#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "simulation/ports/MenuPort.h"
#include "upgrades/MenuUpItem.h"
#include "upgrades/UISlidePanel.h"

// The menu (dish) panel: slides up and shows its tutorial dialogue; its list stays empty.
class UIMenu : public UISlidePanel, public MenuPort {
public:
    bool _isGenerate = false;
    // The list nobody fills: its entry template and entries.
    engine::Handle<engine::SceneObject> _itemPrefab;
    engine::Handle<MenuUpItem> _curMenuItem;
    std::vector<engine::Handle<MenuUpItem>> _itemList;
    std::vector<engine::Handle<MenuUpItem>> _adsItemList;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override;
    // True while the menu panel is open (the extra-reward pop-up waits for it).
    bool Active() const override { return gameObject()->activeSelf(); }
    // Dialogue 412 until "ShowMenuPageGuide" is stored.
    void CheckPageGuide();
    // The list's steps, which do nothing while it stays empty.
    void FoodItemListInit() {}
    void RefreshAllItem() {}

protected:
    void OnSlidIn() override { CheckPageGuide(); }
    void OnClosing() override;
    void OnSlidOut() override {
        _isGenerate = false;
        _itemList.clear();
        _adsItemList.clear();
    }
};
