#pragma once

#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The small HUD before a restaurant opens: the day (the restaurant's level), a settings button,
// a bar of the delivery boxes unpacked so far and a ready-for-business hint. Scene content
// opens it and sets the phase's box total.
class UIPrepare : public BaseUI {
public:
    engine::Handle<engine::RectTransform> _progressRec;
    engine::Handle<engine::RectTransform> _businessRec;
    engine::Handle<engine::RectTransform> _scoreRec;
    engine::Handle<engine::Text> _eboxText;
    // Nothing writes it.
    engine::Handle<engine::Text> _scoreText;
    engine::Handle<engine::Text> _gameDayText;
    engine::Handle<engine::RectTransform> _progressFill;
    engine::Handle<engine::RectTransform> _progressBg;
    engine::Handle<engine::Button> _settingBtn;
    int _totalEBoxCount = 0;
    float _lerpTime = 0.2f;

    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void OnDestroy() override;
    void ClickSettingBtn();
    void ShowBusinessHint();
    void RefreshProgress();
    void ShowEBoxProgress() {}

    // The boxes opened of the total and the bar's share. Opened is the total less the boxes
    // still lying, held within [0, total]; a total of 0 or less has nothing opened and an empty bar.
    struct Progress {
        int opened = 0;
        float ratio = 0.0f;
    };
    static Progress BoxProgress(int total, int lying);

private:
    engine::TweenHandle fill_;
};
