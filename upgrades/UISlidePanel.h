#pragma once

#include <any>
#include <functional>

#include <glm/glm.hpp>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

// A framed panel that slides up from the bottom edge over the restaurant: the shop, the menu, the
// staff panel and the furniture interaction panel. The player stays frozen from the opening until
// the slide-out has ended, and the HUD's money and coupon counters are raised meanwhile. Their
// item lists are left empty.
class UISlidePanel : public BaseUI {
public:
    engine::Handle<engine::RectTransform> _shopFramePanel;
    engine::Handle<engine::Button> _closeBtn;
    engine::Handle<engine::RectTransform> _content;
    float _lerpTime = 0.5f;

    glm::vec3 _frameDefPos{0.0f};
    glm::vec3 _frameLerpPos{0.0f};
    glm::vec2 _frameDefaultSize{0.0f};
    glm::vec3 _frameRealDefaultPos{0.0f};
    glm::vec3 _frameRealLerpPos{0.0f};
    bool _showFinish = false;

    void OnInit() override;
    // Slides out, then closes.
    void OnHide() override;
    void ClickCloseBtn() { OnHide(); }
    // Slides in (true) or out; `action` runs when the slide ends.
    void PlayFrameMoveAni(bool isShow, std::function<void()> action);
    // Open and not yet slid out.
    bool Open() const { return gameObject()->activeSelf() && !closing_; }
    bool closing() const { return closing_; }

    static constexpr float kBannerHeight = 168.0f;

protected:
    // The panel's own steps around the shared slide; the base slides and closes.
    virtual bool UsesBannerOffset() const { return true; }
    virtual void OnSlidIn() {}
    // Before the slide-out starts, and once it has ended (before the screen hides).
    virtual void OnClosing() {}
    virtual void OnSlidOut() {}
    // The shared opening: frozen, offset, shown, counters raised, slide in.
    void ShowPanel(const std::any& tuple);
    void OnDestroy() override;

private:
    void ApplyBannerOffset();
    static void RaiseHudCounters(bool raised);

    engine::TweenHandle _showTweener;
    engine::TweenHandle _hideTweener;
    bool closing_ = false;
};
