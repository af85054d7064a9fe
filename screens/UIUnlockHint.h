#pragma once

#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/UnlockHintPort.h"

// A pop-up that announces something new: a title, a text and an icon in front of a turning light.
// On OK the icon flies to the restaurant object it stands for, which then appears and pulses;
// without such an object OK just closes it.
class UIUnlockHint : public BaseUI, public UnlockHintPort {
public:
    engine::Handle<engine::Text> _titleText;
    engine::Handle<engine::Text> _descText;
    engine::Handle<engine::Image> _iconImage;
    engine::Handle<engine::Button> _okBtn;
    float _moveTime = 0.5f;
    // The restaurant object to reveal; none for a coupon.
    engine::Handle<engine::Transform> _targetTra;
    float _scaleValue = 1.1f;
    float _scaleTime = 0.2f;
    bool _isLightRotate = false;
    engine::Handle<engine::RectTransform> _outLight;
    float _rotateSpeed = 25.0f;

    // Binds the unlock-hint port; loaded inactive with the boot scene, so also once loaded.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void FixedUpdate() override;

    // ---- UnlockHintPort ----
    void ShowUnlcokHint(const std::string& title, const std::string& desc, const std::string& iconSprite,
                        engine::Transform* worldTra) override;
    void ClickOkBtn();
    // The icon is on its way to the target; OK waits for it.
    bool moving() const { return moving_; }

private:
    bool moving_ = false;
    engine::TweenHandle move_;
};
