#pragma once

#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/ShopPort.h"
#include "upgrades/ShopItem.h"
#include "upgrades/UISlidePanel.h"

// The furniture shop panel: slides up with the restaurant's money shown; its list stays empty.
class UIShop : public UISlidePanel, public ShopPort {
public:
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::RectTransform> _moneyImagePanel;
    bool _needFurGuide = false;
    bool _unlockShopFinish = false;
    float _delayTime = 0.5f;
    // The list nobody fills: its entry template, the entries and the ids that could be bought.
    engine::Handle<engine::SceneObject> _itemPrefab;
    std::vector<int> _canBuyShopList;
    std::vector<engine::Handle<ShopItem>> _shopItemList;
    std::vector<engine::Handle<ShopItem>> _noMoneyShopItemList;
    int _adsCount = 3;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override;
    bool Active() const override { return gameObject()->activeSelf(); }
    // The tutorial dialogue of the closed shop, when it showed one.
    void HideFurGuide();
    // Always empty; nothing calls it.
    const std::vector<engine::Handle<ShopItem>>& GetNoMoneyList() const { return _noMoneyShopItemList; }
    // The list's steps, which do nothing while it stays empty.
    void InitCanUnlockShop() {}
    void CheckPageGuide() {}
    void CheckFirstShopGuide() {}
    void HighlightFirstShopItem(bool) {}
    void RefreshShopItemHint() {}

protected:
    void OnSlidIn() override;
    void OnClosing() override;
    void OnSlidOut() override;
};
