#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/BaseUI.h"
#include "effects/EMaskShape.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/GuidePort.h"

// The tutorial overlay: a speaker portrait and a speech bubble whose text types itself out, a
// next button that runs the caller's action once the text is out, the two spotlight masks and a
// pointing-finger hint. The tutorial steps live in the callers; they show a dialogue with
// ShowDialogue and end it with OnHide. Its pop-ins and typing run on real time, so dialogues
// keep moving while the card draw holds the game clock at 0.
class UIGuide : public BaseUI, public GuidePort {
public:
    engine::Handle<engine::RectTransform> _frame;
    engine::Handle<engine::RectTransform> _fingerRect;
    engine::Handle<engine::Image> _roleIconImage;
    engine::Handle<engine::Image> _dialogueBox;
    engine::Handle<engine::Text> _dialogueText;
    engine::Handle<engine::Button> _nextBtn;
    engine::Handle<engine::Text> _fingerText;
    // The camera that renders the screens; found as "UICamera" at the first opening when unset
    // (none: an overlay canvas).
    engine::Handle<engine::Camera> _renderCamera;
    // The rectangle and circle spotlights (GuideMask components), and the one opened last.
    engine::Handle<engine::Component> _rectMask;
    engine::Handle<engine::Component> _circleMask;
    engine::Handle<engine::Component> _curMask;
    std::string _dialoguoStr;
    std::function<void()> _diaAction;
    // Seconds the typewriter takes for the whole text, whatever its length.
    float _textSpeed = 1.0f;
    // Seconds of each pop-in (portrait, then bubble).
    float _scaleTime = 0.3f;
    engine::TweenHandle iconTweener;
    engine::TweenHandle dialogueBoxTween;
    engine::TweenHandle textTween;

    // Under the root screen registry, the overlay is its tutorial overlay unless content names another.
    // Binds the tutorial port; loaded inactive with the boot scene, so also once loaded.
    void OnAfterLoad() override;
    void Awake() override;
    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;

    // Shows dialogue `key` with the speech frame at (x, y) of localPos. With an action, a tap on
    // the next button once the text is out plays the click and runs it; without one the button
    // lets taps through. forceGuide keeps the player frozen while the dialogue shows.
    void ShowDialogue(const glm::vec3& localPos, int key, std::function<void()> action, bool forceGuide) override;
    void OpenGuideMask(EMaskShape shape, engine::RectTransform* target);
    void OpenGuideMask(int shape, engine::RectTransform* target) override {
        OpenGuideMask(static_cast<EMaskShape>(shape), target);
    }
    void CloseGuideMask();
    // The pointing-finger hint (text 1036) in place of the speech frame, or the overlay hidden.
    void SetFingerGuide(bool isShow) override;
    // The port's view: the overlay shown, hidden, and the finger hint shown.
    bool Active() const override { return gameObject()->activeSelf(); }
    void Hide() override { OnHide(); }
    bool FingerShown() const override;
    // Stops the dialogue routine and its three tweens where they stand.
    void KillDiaCor();

    static constexpr const char* kRoutine = "ShowDialogueCor";
    // Next-button listeners the running dialogue has added (0 or 1).
    int actionListeners() const;

private:
    engine::Routine ShowDialogueCor();
    int actionListener_ = 0;
};
