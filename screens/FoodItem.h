#pragma once

#include <string>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class Food;

// One dish of the cooking list: the dish icon, its cooking time, one small guest icon per pending
// order of the dish and the button that starts cooking it.
class FoodItem : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _genderItemPrefab;
    std::string _man;
    std::string _woman;
    engine::Handle<engine::RectTransform> _gendersPanel;
    engine::Handle<engine::Image> _foodIconImage;
    engine::Handle<engine::Text> timeText;
    engine::Handle<engine::Button> _startCookingBtn;
    float _scaleRatio = 1.2f;
    float _scaleTime = 0.8f;

    // Adds one pending order to the item; the button cooks the last order added.
    void MenuItemInit(Food* food);
    void ClickStartCooking(Food* food);

private:
    engine::TweenHandle _pulse;
};
