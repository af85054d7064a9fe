/*
 * Drives the loading bar, the tip line and the strips that scroll behind them. The screen binds
 * itself to LoadingPort, and callers reach it there to open it, push progress through
 * RefreshProgress and hide it. OnInit has to run before PlayTips, which shows nothing while the
 * tip list is empty. The strips move in FixedUpdate and do not depend on the progress value.
 */
#include "screens/UILoading.h"

#include <algorithm>
#include <cmath>

#include "data/LocalText.h"
#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UILoading>("UILoading")
                            .Base<BaseUI>()
                            .Field("_spine", &UILoading::_spine)
                            .Field("_progressField", &UILoading::_progressField)
                            .Field("_tipsText", &UILoading::_tipsText)
                            .Field("_loadingText", &UILoading::_loadingText)
                            .Field("_horizontal_1", &UILoading::_horizontal_1)
                            .Field("_horizontal_2", &UILoading::_horizontal_2)
                            .Field("_horizontal_3", &UILoading::_horizontal_3)
                            .Field("_randomTime", &UILoading::_randomTime)
                            .Field("scrollOffset", &UILoading::scrollOffset)
                            .Message("PlayTips", &UILoading::PlayTips)
                            .Done();

// Shifts a strip by moving its texture window, not its transform. The rectangle is a copy, so the
// shift counts only once it is written back. At 0.002 a step, one full texture width takes 500
// steps.
void Scroll(const engine::Handle<engine::RawImage>& strip, float dx) {
    engine::RawImage* image = strip.Get();
    if (!image) return;
    engine::Rect uv = image->uvRect();
    uv.x += dx;
    image->SetUvRect(uv);
}
}  // namespace

void UILoading::Awake() { Port<LoadingPort>::Bind(*this); }

void UILoading::OnAfterLoad() { Port<LoadingPort>::Bind(*this); }

void UILoading::OnDestroy() {
    Port<LoadingPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UILoading::OnInit() {
    BaseUI::OnInit();
    if (engine::Text* loading = _loadingText.Get()) loading->SetText(LocalText::Get(272) + "...");
    // Cleared first so that a repeated initialisation cannot list the tips twice.
    _tipsList.clear();
    for (int key : {274, 275, 276}) _tipsList.push_back(LocalText::Get(key));
}

void UILoading::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    // The character plays when content gives it a skeleton.
    if (engine::SkeletonAnimation* spine = _spine.Get(); spine && spine->skeletonData())
        spine->SetAnimation(0, "animation", true);
    RefreshProgress(0.0f);
}

void UILoading::OnHide() {
    BaseUI::OnHide();
    CancelInvoke("PlayTips");
}

void UILoading::FixedUpdate() {
    // The middle strip runs against the outer two; a negative scrollOffset would reverse all
    // three.
    Scroll(_horizontal_1, -scrollOffset);
    Scroll(_horizontal_2, scrollOffset);
    Scroll(_horizontal_3, -scrollOffset);
}

void UILoading::RefreshProgress(float value) {
    // Infinities are refused along with NaN. NaN has to be caught here because std::clamp would
    // let it through.
    if (!std::isfinite(value)) {
        engine::Log::Error("UILoading: loading progress is not a number; the bar stays at " + std::to_string(progress_));
        return;
    }
    progress_ = std::clamp(value, 0.0f, 1.0f);
    if (engine::Image* bar = _progressField.Get()) bar->SetFillAmount(progress_);
}

void UILoading::PlayTips() {
    if (_tipsList.empty()) return;
    _randomIndexList.clear();
    // Collects every index but the last one shown; a single tip may repeat. With three tips and
    // _lastIndex 1 the candidates are 0 and 2, so a pick of 1 shows tip 2. As _lastIndex starts at
    // 0, the first call skips tip 0.
    for (int i = 0; i < static_cast<int>(_tipsList.size()); ++i)
        if (i != _lastIndex || _tipsList.size() == 1) _randomIndexList.push_back(i);
    const int pick = engine::Random::Range(0, static_cast<int>(_randomIndexList.size()));
    _randomIndex = _lastIndex = _randomIndexList[static_cast<std::size_t>(pick)];
    if (engine::Text* tips = _tipsText.Get())
        tips->SetText(LocalText::Get(273) + " " + _tipsList[static_cast<std::size_t>(_randomIndex)]);
}
