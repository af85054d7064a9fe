/*
 * Starts tweens of UI component properties. Each shortcut refuses a null component through Check,
 * then gives Tweens a getter and a setter that capture a handle and test it on each call, since
 * they run in later frames when the component may be gone. SetTarget gets the same handle, which
 * is how the tween is matched to its component. The Scale overloads make no closures here and pass
 * their rect on to TweenShortcuts.
 */
#include "engine/tween/UiTweenShortcuts.h"

#include "engine/system/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The closures keep a handle, not the pointer: they outlive the frame.
bool Check(const Object* target, const char* what) {
    if (target) return true;
    Log::Error(std::string(what) + " tween: no component");
    return false;
}

}  // namespace

TweenHandle UiTweenShortcuts::FillAmount(Image* image, float to, float duration) {
    if (!Check(image, "FillAmount")) return {};
    Handle<Image> h(image);
    // The getter's return type picks the tween's value type, so it has to stay float. Running from
    // 0.2 to 1.0, an eased progress of 0.5 writes 0.2 + 0.8 * 0.5 = 0.6.
    return Tweens::To([h] { return h ? h->fillAmount() : 0.0f; },
                      [h](float v) {
                          if (h) h->SetFillAmount(v);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::Color(Graphic* graphic, glm::vec4 to, float duration) {
    if (!Check(graphic, "Color")) return {};
    Handle<Graphic> h(graphic);
    // Each step writes all four channels, so a Fade running on the same graphic loses its alpha
    // whenever this tween steps after it.
    return Tweens::To([h] { return h ? h->color() : glm::vec4(1.0f); },
                      [h](glm::vec4 v) {
                          if (h) h->SetColor(v);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::Fade(Graphic* graphic, float toAlpha, float duration) {
    if (!Check(graphic, "Fade")) return {};
    Handle<Graphic> h(graphic);
    return Tweens::To([h] { return h ? h->color().a : 1.0f; },
                      [h](float a) {
                          if (!h) return;
                          // Read afresh at each step, because SetColor replaces the whole colour.
                          // A graphic turned red halfway through the fade stays red and only gets
                          // the next alpha.
                          glm::vec4 c = h->color();
                          c.a = a;
                          h->SetColor(c);
                      },
                      toAlpha, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::Fade(CanvasGroup* group, float toAlpha, float duration) {
    if (!Check(group, "Fade")) return {};
    Handle<CanvasGroup> h(group);
    return Tweens::To([h] { return h ? h->alpha() : 1.0f; },
                      [h](float a) {
                          if (h) h->SetAlpha(a);
                      },
                      toAlpha, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::AnchorPos(RectTransform* rect, glm::vec2 to, float duration) {
    if (!Check(rect, "AnchorPos")) return {};
    Handle<RectTransform> h(rect);
    return Tweens::To([h] { return h ? h->anchoredPosition() : glm::vec2(0.0f); },
                      [h](glm::vec2 v) {
                          if (h) h->SetAnchoredPosition(v);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::AnchorAxis(RectTransform* rect, int axis, float to, float duration) {
    if (!Check(rect, axis == 0 ? "AnchorPosX" : "AnchorPosY")) return {};
    Handle<RectTransform> h(rect);
    // The axis indexes a glm::vec2, so it must be 0 or 1, as AnchorPosX and AnchorPosY pass it. It
    // is captured by value because the closures outlive this call.
    return Tweens::To([h, axis] { return h ? h->anchoredPosition()[axis] : 0.0f; },
                      [h, axis](float v) {
                          if (!h) return;
                          // With x driven to 50 on a rect at (10, 7) this writes (50, 7), so an x
                          // tween and a y tween can run on one rect together.
                          glm::vec2 p = h->anchoredPosition();
                          p[axis] = v;
                          h->SetAnchoredPosition(p);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::AnchorPosX(RectTransform* rect, float to, float duration) {
    return AnchorAxis(rect, 0, to, duration);
}

TweenHandle UiTweenShortcuts::AnchorPosY(RectTransform* rect, float to, float duration) {
    return AnchorAxis(rect, 1, to, duration);
}

TweenHandle UiTweenShortcuts::SizeDelta(RectTransform* rect, glm::vec2 to, float duration) {
    if (!Check(rect, "SizeDelta")) return {};
    Handle<RectTransform> h(rect);
    return Tweens::To([h] { return h ? h->sizeDelta() : glm::vec2(0.0f); },
                      [h](glm::vec2 v) {
                          if (h) h->SetSizeDelta(v);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle UiTweenShortcuts::Scale(RectTransform* rect, glm::vec3 to, float duration) {
    if (!Check(rect, "Scale")) return {};
    return TweenShortcuts::Scale(rect, to, duration);
}

TweenHandle UiTweenShortcuts::Scale(RectTransform* rect, float to, float duration) {
    return Scale(rect, glm::vec3(to), duration);
}

TweenHandle UiTweenShortcuts::Typewriter(Text* label, std::string text, float duration) {
    if (!Check(label, "Typewriter")) return {};
    Handle<Text> h(label);
    // The getter returns a copy of the label's text, or an empty string once the label is gone.
    return Tweens::Text([h] { return h ? h->text() : std::string(); },
                        [h](const std::string& s) {
                            if (h) h->SetText(s);
                        },
                        std::move(text), duration)
        .SetTarget(h);
}

}  // namespace engine
