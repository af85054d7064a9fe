/*
 * Shows a short text hint that fades in, holds and fades out by itself. tipState tracks the phase:
 * 0 hidden, 1 fading in, 2 holding, 3 fading out. ShowHint starts the cycle or extends one already
 * running, and a timed call to CloseTip begins the fade-out. CloseEnd skips the fade and hides at
 * once. Fades and the timer share one canvas group and one object, so each path stops what is
 * pending before starting anew.
 */
#include "screens/UITextHint.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UITextHint>("UITextHint")
                            .Field("cvsGroup", &UITextHint::cvsGroup)
                            .Field("topHint", &UITextHint::topHint)
                            .Field("topTxt", &UITextHint::topTxt)
                            .Field("centerHint", &UITextHint::centerHint)
                            .Field("centerTxt", &UITextHint::centerTxt)
                            .Field("kjHint", &UITextHint::kjHint)
                            .Field("kjTxt", &UITextHint::kjTxt)
                            .Field("tipState", &UITextHint::tipState)
                            .Message("CloseTip", &UITextHint::CloseTip)
                            .Message("CloseEnd", &UITextHint::CloseEnd)
                            .Done();

void SetText(const engine::Handle<engine::Text>& label, const std::string& txt) {
    if (engine::Text* t = label.Get()) t->SetText(txt);
}
void SetShown(const engine::Handle<engine::RectTransform>& rect, bool shown) {
    if (engine::RectTransform* r = rect.Get()) r->gameObject()->SetActive(shown);
}
}  // namespace

void UITextHint::OnAfterLoad() {
    // Registers once loaded, and only if UIMain has no hint yet.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->uiTextHint) main->uiTextHint = this;
}

void UITextHint::ShowHint(const std::string& txt, const std::string&) {
    // The text goes into all three labels, but only the centre panel is shown below. The second
    // argument is ignored.
    SetText(topTxt, txt);
    SetText(centerTxt, txt);
    SetText(kjTxt, txt);
    // Later siblings draw over earlier ones, so the hint moves to the end of its parent's
    // children.
    gameObject()->SetAsLastSibling();
    SetShown(centerHint, true);
    SetShown(topHint, false);
    SetShown(kjHint, false);
    engine::CanvasGroup* group = cvsGroup.Get();
    if (!gameObject()->activeSelf()) {
        tipState = 1;
        gameObject()->SetActive(true);
        // Without a canvas group there is nothing to fade, so the hint goes straight to the hold
        // phase.
        if (!group) {
            tipState = 2;
            Invoke("CloseTip", kHoldSeconds);
            return;
        }
        // A leftover fade on the group would overwrite the alpha set next, so it is stopped first.
        engine::Tweens::KillTarget(engine::Handle<engine::Object>(group));
        group->SetAlpha(0.0f);
        const engine::Handle<UITextHint> self(this);
        // The hold timer starts when the fade-in completes, so the text stays at full strength for
        // the whole of kHoldSeconds.
        engine::UiTweenShortcuts::Fade(group, 1.0f, kFadeSeconds).SetEase(engine::Ease::Linear).OnComplete([self] {
            if (UITextHint* hint = self.Get()) {
                hint->tipState = 2;
                hint->Invoke("CloseTip", kHoldSeconds);
            }
        });
    } else if (tipState == 2 || tipState == 3) {
        // A hint caught while fading out returns to full alpha at once. In phase 1 this branch is
        // not entered: the new text appears in the running fade-in, which then starts the hold
        // itself.
        if (group) {
            engine::Tweens::KillTarget(engine::Handle<engine::Object>(group));
            group->SetAlpha(1.0f);
        }
        // The old timer is dropped before a new one is set; otherwise it would close the new text
        // early.
        CancelInvoke("CloseTip");
        Invoke("CloseTip", kHoldSeconds);
    }
}

void UITextHint::CloseTip() {
    tipState = 3;
    engine::CanvasGroup* group = cvsGroup.Get();
    if (!group) {
        // With no group to fade, the hint is hidden immediately.
        CloseEnd();
        return;
    }
    const engine::Handle<UITextHint> self(this);
    engine::UiTweenShortcuts::Fade(group, 0.0f, kFadeSeconds).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (UITextHint* hint = self.Get()) {
            // The state returns to 0 as the object is switched off, so the next ShowHint takes the
            // fade-in path.
            hint->tipState = 0;
            hint->gameObject()->SetActive(false);
        }
    });
}

void UITextHint::CloseEnd() {
    // Stops a running fade and the pending CloseTip first, so neither acts on the hint after it
    // has been hidden.
    if (engine::CanvasGroup* group = cvsGroup.Get()) engine::Tweens::KillTarget(engine::Handle<engine::Object>(group));
    CancelInvoke("CloseTip");
    gameObject()->SetActive(false);
    tipState = 0;
}
