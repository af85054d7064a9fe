#pragma once

#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// A hint with a text and a dish picture between two lights turning opposite ways. It pauses the
// game state but leaves the player free to walk.
class UIHint : public BaseUI {
public:
    engine::Handle<engine::Text> _hintText;
    engine::Handle<engine::Image> _hintImage;
    engine::Handle<engine::Button> _okBtn;
    bool _isLightRotate = false;
    engine::Handle<engine::RectTransform> _upLight;
    engine::Handle<engine::RectTransform> _downLight;
    float _rotateSpeed = 25.0f;

    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void FixedUpdate() override;
    void ClickOkBtn();
    // The picture of the current restaurant's dish with that id (the last row of that id);
    // without one, the bare "CardIcon/Item/" path, which shows nothing.
    void ShowUnlockFood(const std::string& foodId);
    static std::string FoodSprite(const std::string& foodId);
};
