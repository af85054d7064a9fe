#pragma once

#include <string>
#include <vector>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

// A thank-you letter asking for a star rating: a tap on a star lights it and the stars before it;
// OK without a star pulses the line that asks for one, OK with stars reports the rating, opens
// the store's rating prompt when every star is lit, and closes. The answer is remembered under
// "ShowThanksLetter"; once it is there the rating is not reported again and the store is not
// asked again.
class UIThanksLetter : public BaseUI {
public:
    static constexpr const char* kAnsweredKey = "ShowThanksLetter";

    std::string _lightStarSprite;
    std::string _outStarSprite;
    engine::Handle<engine::Button> _okBtn;
    engine::Handle<engine::RectTransform> _guideRateText;
    // Star 1 first.
    std::vector<engine::Handle<engine::Button>> _starBtnList;
    // The stars chosen; kept between openings.
    int starCount = 0;

    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void OnDestroy() override;
    // The star the event system has selected becomes the choice.
    void ClickStarBtn();
    void ClickOkBtn();

    // The position (from 1) of the selected star, or the choice unchanged when no star is selected.
    static int ChosenStars(const std::vector<engine::SceneObject*>& stars, const engine::SceneObject* selected,
                           int current);

private:
    void ShowStars();
    engine::TweenHandle pulse_;
};
