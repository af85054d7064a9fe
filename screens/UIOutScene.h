#pragma once

#include <any>

#include "core/BaseUI.h"
#include "engine/input/Joystick.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/OutSceneHudPort.h"

// The small HUD of the street: the money of the restaurant just left, the coupons, and the
// stick the player walks the street with (the restaurant HUD is hidden meanwhile).
class UIOutScene : public BaseUI, public OutSceneHudPort {
public:
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::RectTransform> _couponPanel;
    engine::Handle<engine::Text> _couponText;
    engine::Handle<engine::Joystick> _joystick;

    // Binds the street-HUD port; loaded inactive with the boot scene, so also once loaded.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void Open() override { OnOpen(); }
    void Hide() override { OnHide(); }
    void OnShow(const std::any& tuple) override;
    // The counters again (after a purchase).
    void RefreshData();
    void SetCouponPanelState(bool on);
};
