#pragma once

#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/ShopPort.h"
#include "upgrades/UISlidePanel.h"

// The furniture shop panel: slides up with the restaurant's money shown; its list stays empty.
class UIShop : public UISlidePanel, public ShopPort {
public:
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::RectTransform> _moneyImagePanel;
    bool _needFurGuide = false;
    bool _unlockShopFinish = false;
    float _delayTime = 0.5f;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override;
    bool Active() const override { return gameObject()->activeSelf(); }
    // The tutorial dialogue of the closed shop, when it showed one.
    void HideFurGuide();

protected:
    void OnSlidIn() override;
    void OnClosing() override;
    void OnSlidOut() override;
};
