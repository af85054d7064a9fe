/*
 * Drives the tutorial overlay through three separate entry points: a dialogue, a spotlight mask
 * and a finger hint. ShowDialogue resets the widgets, stores the text and action in members, opens
 * the overlay and starts a routine that reads those members back as it reveals portrait, bubble
 * and text in turn. The next button gets its listener only when that routine reaches its end, so
 * stopping the routine early also withholds the action. OnHide undoes it all: routine, tweens,
 * mask and the hold on the player.
 */
#include "screens/UIGuide.h"

#include <optional>
#include "data/Port.h"

#include "data/LocalText.h"
#include "effects/GuideMask.h"
#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "engine/ui/CameraView.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIMain.h"
#include "simulation/AudioManager.h"

namespace {
const bool named = engine::EnumNames<EMaskShape>::Set(
    {{"None", EMaskShape::None}, {"Rectangle", EMaskShape::Rectangle}, {"Circle", EMaskShape::Circle}});

// The bool exists so that the registration runs during static initialisation. Each string is the
// name its field is registered under, so renaming a member leaves that name as it is unless the
// string changes too.
const bool registered = engine::TypeRegistry::Register<UIGuide>("UIGuide")
                            .Base<BaseUI>()
                            .Field("_frame", &UIGuide::_frame)
                            .Field("_fingerRect", &UIGuide::_fingerRect)
                            .Field("_roleIconImage", &UIGuide::_roleIconImage)
                            .Field("_dialogueBox", &UIGuide::_dialogueBox)
                            .Field("_dialogueText", &UIGuide::_dialogueText)
                            .Field("_nextBtn", &UIGuide::_nextBtn)
                            .Field("_fingerText", &UIGuide::_fingerText)
                            .Field("_renderCamera", &UIGuide::_renderCamera)
                            .Field("_rectMask", &UIGuide::_rectMask)
                            .Field("_circleMask", &UIGuide::_circleMask)
                            .Field("_textSpeed", &UIGuide::_textSpeed)
                            .Field("_scaleTime", &UIGuide::_scaleTime)
                            .Done();

// The product applies right to left: a world point goes into camera space first, then through the
// projection. The screen size is read on each call, so a view built here reflects the size at that
// moment.
engine::CameraView ViewOf(const engine::Camera& camera) {
    return engine::CameraView(camera.projectionMatrix() * camera.worldToCameraMatrix(),
                              glm::vec2(static_cast<float>(engine::Camera::screenWidth()),
                                        static_cast<float>(engine::Camera::screenHeight())));
}

void SetScaleZero(const engine::Handle<engine::Image>& image) {
    if (engine::Image* i = image.Get()) i->transform()->SetLocalScale(glm::vec3(0.0f));
}

// Expects the image to start at scale 0, as SetScaleZero leaves it; OutBack swells slightly past 1
// before settling. Unscaled time keeps it in step with the real-time waits in ShowDialogueCor.
// Without an image it returns an empty handle.
engine::TweenHandle PopIn(const engine::Handle<engine::Image>& image, float seconds) {
    engine::Image* i = image.Get();
    if (!i) return {};
    return engine::UiTweenShortcuts::Scale(i->rectTransform(), 1.0f, seconds).SetEase(engine::Ease::OutBack).SetUnscaled();
}
}  // namespace

void UIGuide::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiGuide) main->_uiGuide = this;
    Port<GuidePort>::Bind(*this);
}

void UIGuide::Awake() { Port<GuidePort>::Bind(*this); }

void UIGuide::OnDestroy() {
    Port<GuidePort>::Unbind(*this);
    BaseUI::OnDestroy();
}

// Asks for activity in the hierarchy, not just the finger's own flag, so a finger under a hidden
// parent counts as not shown.
bool UIGuide::FingerShown() const {
    const engine::RectTransform* finger = _fingerRect.Get();
    return finger && finger->gameObject()->activeInHierarchy();
}

void UIGuide::OnInit() {
    BaseUI::OnInit();
    if (!_renderCamera)
        if (engine::SceneObject* cam = engine::SceneObject::Find("UICamera")) _renderCamera = cam->GetComponent<engine::Camera>();
}

// Takes the player hold under this object's identity. ShowDialogue gives it back at once for an
// unforced dialogue, otherwise OnHide does.
void UIGuide::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    PlayerFreeze::Hold(*this);
}

// The routine is stopped here so that it cannot go on to start another tween or add the action's
// listener after the overlay has closed.
void UIGuide::OnHide() {
    BaseUI::OnHide();
    KillDiaCor();
    CloseGuideMask();
    PlayerFreeze::Release(*this);
}

int UIGuide::actionListeners() const {
    const engine::Button* next = _nextBtn.Get();
    return next ? next->onClick().listenerCount() : 0;
}

// Killing the tweens alone would not be enough: the routine would wake from its current wait and
// start the next one.
void UIGuide::KillDiaCor() {
    iconTweener.Kill();
    dialogueBoxTween.Kill();
    textTween.Kill();
    StopRoutine(kRoutine);
}

void UIGuide::ShowDialogue(const glm::vec3& localPos, int key, std::function<void()> action, bool forceGuide) {
    // A dialogue shown over another replaces it: the old routine must not add its listener too,
    // or one tap would run an action twice.
    KillDiaCor();
    // A finger hint left showing must not hide the new dialogue.
    if (engine::RectTransform* finger = _fingerRect.Get()) finger->gameObject()->SetActive(false);
    // SetFingerGuide(true) switches the button and the frame off, so both are switched on again
    // here.
    if (engine::Button* next = _nextBtn.Get()) next->gameObject()->SetActive(true);
    if (engine::RectTransform* frame = _frame.Get()) {
        frame->gameObject()->SetActive(true);
        frame->SetAnchoredPosition(glm::vec2(localPos.x, localPos.y));
    }
    // Both images start from nothing so the pop-ins have a scale to grow from. This follows
    // KillDiaCor, or a tween still running could overwrite the zero.
    SetScaleZero(_roleIconImage);
    SetScaleZero(_dialogueBox);
    if (engine::Text* text = _dialogueText.Get()) text->SetText("");
    _dialoguoStr = LocalText::Get(key);
    _diaAction = std::move(action);
    if (engine::Button* next = _nextBtn.Get()) {
        // Drops the previous dialogue's listener, so a tap during the new reveal does nothing
        // until the routine adds its own.
        next->onClick().RemoveAllListeners();
        actionListener_ = 0;
        if (engine::Image* image = next->GetComponent<engine::Image>()) image->SetRaycastTarget(static_cast<bool>(_diaAction));
    }
    OnOpen();
    // A dialogue that is not forced lets the player walk on, unless another screen holds it.
    if (!forceGuide) PlayerFreeze::Release(*this);
    StartRoutine(ShowDialogueCor(), kRoutine);
}

// With the default times, the portrait grows from 0 to 0.3 s, the bubble from 0.3 to 0.6 s, the
// text types from 0.6 to 1.6 s, and only then does the button respond. Without an action the
// routine ends there and adds no listener.
engine::Routine UIGuide::ShowDialogueCor() {
    iconTweener = PopIn(_roleIconImage, _scaleTime);
    co_await engine::WaitForSecondsRealtime{_scaleTime};
    dialogueBoxTween = PopIn(_dialogueBox, _scaleTime);
    co_await engine::WaitForSecondsRealtime{_scaleTime};
    if (engine::Text* text = _dialogueText.Get())
        textTween = engine::UiTweenShortcuts::Typewriter(text, _dialoguoStr, _textSpeed).SetEase(engine::Ease::Linear).SetUnscaled();
    co_await engine::WaitForSecondsRealtime{_textSpeed};
    if (!_diaAction) co_return;
    if (engine::Button* next = _nextBtn.Get()) {
        // The listener holds a handle instead of a raw pointer, so a tap after the guide is gone
        // finds null and returns.
        const engine::Handle<UIGuide> self(this);
        actionListener_ = next->onClick().AddListener([self] {
            UIGuide* guide = self.Get();
            if (!guide || !guide->_diaAction) return;
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("UI_click", false, 0.0f);
            // The action may replace or end this dialogue; run a copy.
            const std::function<void()> act = guide->_diaAction;
            act();
        });
    }
}

// Any shape other than circle or rectangle returns before _curMask changes, so a later
// CloseGuideMask still acts on the mask opened last.
void UIGuide::OpenGuideMask(EMaskShape shape, engine::RectTransform* target) {
    engine::Handle<engine::Component> mask;
    if (shape == EMaskShape::Circle) mask = _circleMask;
    else if (shape == EMaskShape::Rectangle) mask = _rectMask;
    else return;
    _curMask = mask;
    auto* spotlight = dynamic_cast<GuideMask*>(mask.Get());
    if (!spotlight) return;
    spotlight->referenceSize = glm::vec2(static_cast<float>(UIMain::UIWidth()), static_cast<float>(UIMain::UIHeight()));
    std::optional<engine::CameraView> view;
    if (const engine::Camera* camera = _renderCamera.Get()) view = ViewOf(*camera);
    // The view lives in the local optional, so the pointer is good only for the duration of the
    // call; null means no render camera is set.
    const engine::CameraView* through = view ? &*view : nullptr;
    if (shape == EMaskShape::Circle) spotlight->OpenCircleAreaGuide(target, through);
    else spotlight->OpenRectAreaGuide(target, through);
}

// Harmless before any mask was opened: the cast of a null pointer gives null, which lets OnHide
// call this every time.
void UIGuide::CloseGuideMask() {
    if (auto* spotlight = dynamic_cast<GuideMask*>(_curMask.Get())) spotlight->CloseGuideMask();
}

// Switches the object directly and calls neither OnOpen nor OnHide. Frame and button are set
// opposite to the finger, so hiding the hint leaves them ready for the next dialogue.
void UIGuide::SetFingerGuide(bool isShow) {
    if (isShow)
        if (engine::Text* caption = _fingerText.Get()) caption->SetText(LocalText::Get(1036));
    if (engine::RectTransform* frame = _frame.Get()) frame->gameObject()->SetActive(!isShow);
    if (engine::Button* next = _nextBtn.Get()) next->gameObject()->SetActive(!isShow);
    if (engine::RectTransform* finger = _fingerRect.Get()) finger->gameObject()->SetActive(isShow);
    gameObject()->SetActive(isShow);
}
