/*
 * Slides a framed panel in and out and ties the player freeze, the HUD counters and the banner
 * offset to that movement. OnInit records the resting and hidden positions, ShowPanel works out
 * the offset from them and starts the slide-in, and OnHide starts the slide-out and finishes the
 * closing in its completion callback. closing_ is true while the slide-out runs, and an opening in
 * that time clears it again.
 */
#include "upgrades/UISlidePanel.h"

#include "engine/object/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIGame.h"
#include "services/MyAds.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UISlidePanel>("UISlidePanel")
                            .Base<BaseUI>()
                            .Field("_shopFramePanel", &UISlidePanel::_shopFramePanel)
                            .Field("_closeBtn", &UISlidePanel::_closeBtn)
                            .Field("_content", &UISlidePanel::_content)
                            .Field("_lerpTime", &UISlidePanel::_lerpTime)
                            .Done();
}  // namespace

void UISlidePanel::OnInit() {
    BaseUI::OnInit();
    if (engine::Button* close = _closeBtn.Get()) close->onClick().AddListener([this] { ClickCloseBtn(); });
    if (engine::RectTransform* frame = _shopFramePanel.Get()) {
        // Taken at setup, before a slide moves the frame, so later offsets start from an unmoved
        // pose. A frame at y 0 and 800 high rests at 0 and hides at -800.
        _frameDefPos = frame->localPosition();
        _frameLerpPos = _frameDefPos - glm::vec3(0.0f, frame->rect().height, 0.0f);
        _frameDefaultSize = frame->sizeDelta();
    }
    _frameRealDefaultPos = _frameDefPos;
    _frameRealLerpPos = _frameLerpPos;
}

void UISlidePanel::OnDestroy() {
    _showTweener.Kill();
    _hideTweener.Kill();
    if (holdsPlayer) PlayerFreeze::Release(*this);
    BaseUI::OnDestroy();
}

void UISlidePanel::RaiseHudCounters(bool raised) {
    if (UIGame* hud = UIGame::Registered()) {
        hud->HighlightMoneyPanel(raised);
        hud->SetCouponPanelState(raised);
    }
}

void UISlidePanel::ApplyBannerOffset() {
    engine::RectTransform* frame = _shopFramePanel.Get();
    const MyAds* ads = MyAds::Existing();
    const bool banner = UsesBannerOffset() && ads && ads->_showBanner && ads->_gameOpenBanner;
    // Recomputed from the stored pose on each opening, so offsets do not add up. With the banner,
    // y 0 and height 800 become a resting y of 84, a hidden y of -884 and 168 more height.
    _frameRealDefaultPos = _frameDefPos;
    _frameRealLerpPos = _frameLerpPos;
    if (banner) {
        _frameRealDefaultPos.y += kBannerHeight * 0.5f;
        _frameRealLerpPos.y -= kBannerHeight * 0.5f;
    }
    if (!frame || !UsesBannerOffset()) return;
    frame->SetSizeDelta(banner ? _frameDefaultSize + glm::vec2(0.0f, kBannerHeight) : _frameDefaultSize);
    frame->SetLocalPosition(_frameRealDefaultPos);
}

void UISlidePanel::ShowPanel(const std::any& tuple) {
    // Opened again while sliding out: the slide-out stops and the panel stays.
    _hideTweener.Kill();
    closing_ = false;
    PlayerFreeze::Hold(*this);
    ApplyBannerOffset();
    _showFinish = false;
    BaseUI::OnShow(tuple);
    RaiseHudCounters(true);
    const engine::Handle<UISlidePanel> self(this);
    PlayFrameMoveAni(true, [self] {
        if (UISlidePanel* panel = self.Get()) {
            panel->_showFinish = true;
            panel->OnSlidIn();
        }
    });
}

void UISlidePanel::OnHide() {
    // A second press while the frame slides out ends here; without this, OnClosing would run twice
    // and the slide would start over.
    if (uiState == BaseUIState::HIDE || closing_ || !gameObject()->activeSelf()) return;
    closing_ = true;
    OnClosing();
    const engine::Handle<UISlidePanel> self(this);
    PlayFrameMoveAni(false, [self] {
        UISlidePanel* panel = self.Get();
        if (!panel) return;
        panel->closing_ = false;
        PlayerFreeze::Release(*panel);
        if (engine::RectTransform* content = panel->_content.Get())
            for (const auto& child : content->gameObject()->children()) engine::SceneObject::Destroy(child.get());
        RaiseHudCounters(false);
        panel->OnSlidOut();
        panel->BaseUI::OnHide();
    });
}

void UISlidePanel::PlayFrameMoveAni(bool isShow, std::function<void()> action) {
    engine::RectTransform* frame = _shopFramePanel.Get();
    if (!frame) {
        // Without a frame the end action still runs, at once, because opening and closing finish
        // their work in it; the player would otherwise stay frozen.
        if (action) action();
        return;
    }
    if (isShow) {
        _showTweener.Kill();
        frame->SetLocalPosition(_frameLerpPos);
        _showTweener = engine::TweenShortcuts::LocalMoveY(frame, _frameRealDefaultPos.y, _lerpTime)
                           .SetEase(engine::Ease::OutBack)
                           .OnComplete(std::move(action));
        return;
    }
    // A slide-in still running stops where it is.
    _showTweener.Kill();
    _hideTweener.Kill();
    // Closing takes half the opening time: 0.25 for a _lerpTime of 0.5.
    _hideTweener =
        engine::TweenShortcuts::LocalMoveY(frame, _frameRealLerpPos.y, _lerpTime * 0.5f).OnComplete(std::move(action));
}
