/*
 * Turns star taps into a rating and acts on it at OK. A star tap reads the event system's selected
 * object, converts it to a count from 1 and redraws the row; OK then works from that count. The
 * handlers share starCount, which closing leaves as it is. The player is held from OnShow until
 * OnHide, the way out that OK takes too.
 */
#include "screens/UIThanksLetter.h"

#include "data/DeviceUtil.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "screens/PlayerFreeze.h"
#include "services/TDAnalytic.h"
#include "simulation/GameManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIThanksLetter>("UIThanksLetter")
                            .Base<BaseUI>()
                            .Field("_lightStarSprite", &UIThanksLetter::_lightStarSprite)
                            .Field("_outStarSprite", &UIThanksLetter::_outStarSprite)
                            .Field("_okBtn", &UIThanksLetter::_okBtn)
                            .Field("_guideRateText", &UIThanksLetter::_guideRateText)
                            .Field("_starBtnList", &UIThanksLetter::_starBtnList)
                            .Message("ClickOkBtn", &UIThanksLetter::ClickOkBtn)
                            .Message("ClickStarBtn", &UIThanksLetter::ClickStarBtn)
                            .Done();
}  // namespace

void UIThanksLetter::OnInit() {
    BaseUI::OnInit();
    const engine::Handle<UIThanksLetter> self(this);
    if (engine::Button* ok = _okBtn.Get())
        ok->onClick().AddListener([self] {
            if (UIThanksLetter* letter = self.Get()) letter->ClickOkBtn();
        });
    // Every star gets the same listener, with no index in it; ClickStarBtn works out which star
    // was meant from the current selection.
    for (const auto& handle : _starBtnList)
        if (engine::Button* star = handle.Get())
            star->onClick().AddListener([self] {
                if (UIThanksLetter* letter = self.Get()) letter->ClickStarBtn();
            });
}

void UIThanksLetter::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    // The tween is stopped before the scale is reset, else a pulse left from the last opening
    // could write its own scale over the 1.0.
    pulse_.Kill();
    if (engine::RectTransform* line = _guideRateText.Get()) line->SetLocalScale(glm::vec3(1.0f));
    PlayerFreeze::Hold(*this);
}

void UIThanksLetter::OnHide() {
    BaseUI::OnHide();
    PlayerFreeze::Release(*this);
    if (GameManager* flow = GameManager::Instance()) flow->_actLevelComp = false;
}

void UIThanksLetter::OnDestroy() {
    pulse_.Kill();
    BaseUI::OnDestroy();
}

int UIThanksLetter::ChosenStars(const std::vector<engine::SceneObject*>& stars, const engine::SceneObject* selected,
                                int current) {
    // The list may hold nulls for empty slots, so without this test a null selection would match
    // the first of them and count as a choice.
    if (!selected) return current;
    // With stars A, B, C and B selected, i is 1 and the result is 2; an object outside the row
    // keeps the earlier choice.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i] == selected) return static_cast<int>(i) + 1;
    return current;
}

void UIThanksLetter::ClickStarBtn() {
    std::vector<engine::SceneObject*> stars;
    // An empty handle still takes its place as null, so index plus one stays the star's number.
    for (const auto& handle : _starBtnList) stars.push_back(handle ? handle->gameObject() : nullptr);
    const engine::EventSystem* events = engine::EventSystem::current();
    starCount = ChosenStars(stars, events ? events->currentSelectedGameObject() : nullptr, starCount);
    ShowStars();
}

void UIThanksLetter::ShowStars() {
    // A starCount of 3 lights indices 0, 1 and 2; the rest get the unlit sprite.
    for (std::size_t i = 0; i < _starBtnList.size(); ++i) {
        engine::Button* star = _starBtnList[i].Get();
        engine::Image* image = star ? star->GetComponent<engine::Image>() : nullptr;
        if (image) image->SetSprite(static_cast<int>(i) < starCount ? _lightStarSprite : _outStarSprite);
    }
}

void UIThanksLetter::ClickOkBtn() {
    if (starCount == 0) {
        engine::RectTransform* line = _guideRateText.Get();
        if (!line) return;
        // A tap during a pulse would otherwise start the next one from an enlarged line. The two
        // loops of 0.3 s go from 1.0 to 1.1 and back, 0.6 s in all.
        pulse_.Kill();
        line->SetLocalScale(glm::vec3(1.0f));
        pulse_ = engine::UiTweenShortcuts::Scale(line, 1.1f, 0.3f)
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(2, engine::LoopType::Yoyo);
        return;
    }
    // A letter already answered was rated and sent to the store before. The answer is on disk
    // before the report and the prompt, so a stop in between never asks again.
    if (!engine::StoredSettings::HasKey(kAnsweredKey)) {
        engine::StoredSettings::SetInt(kAnsweredKey, 1);
        engine::StoredSettings::Save();
        TDAnalytic::ReportUserEvaluation(starCount);
        // In a row of five, 5 opens the store while 4 is only reported.
        if (starCount == static_cast<int>(_starBtnList.size())) DeviceUtil::inst().showStore();
    }
    OnHide();
}
