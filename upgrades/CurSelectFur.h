#pragma once

#include <memory>
#include <string>
#include <vector>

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

// The furniture page's detail panel: the selected piece's icon, level, accumulated bonus, the
// next level's bonus and its pay button; also writes the page's totals on the tab bar.
class CurSelectFur : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _contentRect;
    engine::Handle<engine::Image> _curSelectIcon;
    engine::Handle<engine::Text> _curSelectLevelText;
    engine::Handle<engine::Text> _curSelectBuffText;
    engine::Handle<engine::Text> _curSelectTargetBuffText;
    engine::Handle<engine::Button> _upBtn;
    engine::Handle<UpgradePayViews> _payViews;
    engine::Handle<engine::ParticleSystem> _upEffect;

    Card data;
    int totalLevelCount = 0;
    int nextLevel = 0;
    bool isFull = false;
    std::string suffix;
    std::shared_ptr<UpDataBase> _curUpData;
    std::vector<std::shared_ptr<UpDataBase>> totalFurDatas;
    float _totalIncome = 0.0f;

    void UIComponentBind();
    void RefreshCurSelect(std::shared_ptr<UpDataBase> curData);
    void RefreshTotalView(const std::shared_ptr<UpDataBase>& updata);
    void ClickUpBtn();
    // After a level was stored: totals, panel, grid, the HUD's red points and income readout.
    void UpSuccess();

private:
    bool bound_ = false;
};
