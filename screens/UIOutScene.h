#pragma once

#include <any>

#include "core/BaseUI.h"
#include "engine/input/Joystick.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/OutSceneHudPort.h"

// The small HUD of the street: the money of the restaurant just left, a coupon counter shown only
// when a screen raises it, a settings button and the stick the player walks the street with (the
// restaurant HUD is hidden meanwhile). Its count-ups run on game time.
class UIOutScene : public BaseUI, public OutSceneHudPort {
public:
    engine::Handle<engine::Button> _settingBtn;
    engine::Handle<engine::Text> _moneyText;
    // With its own canvas, so a dialog can raise it above its overlay.
    engine::Handle<engine::RectTransform> _moneyImagePanel;
    engine::Handle<engine::RectTransform> _couponPanel;
    engine::Handle<engine::Text> _couponText;
    engine::Handle<engine::Joystick> _joystick;
    float _scaleTime = 0.5f;

    // Binds the street-HUD port; loaded inactive with the boot scene, so also once loaded.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    void Open() override { OnOpen(); }
    void Hide() override { OnHide(); }
    void OnShow(const std::any& tuple) override;
    // The counters again (after a purchase).
    void RefreshData();
    // True: the coupon count written, then the panel shown and raised; false: hidden and lowered.
    void SetCouponPanelState(bool state);
    // Shows and raises the coupon panel (whatever the count), or hides and lowers it.
    void HighlightCouponPanel(bool isHight);
    void HighlightMoneyPanel(bool isHight);
    // Count from the number shown to the paying restaurant's money, and to the coupons.
    void PlayMoneyTextEffect();
    void PlayCouponTextEffect();
    void ClickSettingBtn();
};
