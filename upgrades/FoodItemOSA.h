#pragma once

#include <memory>
#include <string>

#include "data/SceneCard.h"
#include "data/UpDataBase.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UpgradePayViews;

// One cell of the dish grid: the money a served dish brings, its cooking time with the best chef,
// its level, the next level's gain and the pay button.
class FoodItemOSA : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _lockRect;
    engine::Handle<engine::SceneObject> _unlockRect;
    engine::Handle<engine::SceneObject> _nextBuffRect;
    engine::Handle<engine::Image> foodIconImage;
    engine::Handle<engine::Text> _levelText;
    engine::Handle<engine::Button> _upBtn;
    engine::Handle<engine::Text> _curBuffText;
    engine::Handle<engine::Text> _nextBuffText;
    engine::Handle<engine::Text> _timeText;
    engine::Handle<UpgradePayViews> _payViews;
    engine::Handle<engine::ParticleSystem> _upEffect;

    Card _cardData;
    std::shared_ptr<UpDataBase> _curUpData;
    bool isFull = false;
    std::string suffix;
    int nextLevel = 0;

    void ItemInit();
    void RefreshUI(const Card& data);
    void ClickUpBtn();
    // After the level of `name` was stored: the success effect of the cell showing it (if one
    // is in view), the grid's totals and cells, the HUD's red points.
    static void UpSuccess(const std::string& name);

private:
    bool Locked(const std::string& why);
    bool inited_ = false;
};
