#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

// Ready-made tweens of UI components. Each targets the component it changes: it dies quietly
// with it, and Tweens::KillTarget(component) stops it. A null component logs an error and gives
// an empty handle. Options (ease, delay, loops, unscaled time) chain on the handle as usual.
class UiTweenShortcuts {
public:
    // Image fill, 0..1 (the image clamps).
    static TweenHandle FillAmount(Image* image, float to, float duration);
    // A graphic's whole colour, or only its alpha (the colour's other channels stay as they are
    // at each step, so a colour set meanwhile is kept).
    static TweenHandle Color(Graphic* graphic, glm::vec4 to, float duration);
    static TweenHandle Fade(Graphic* graphic, float toAlpha, float duration);
    // A canvas group's alpha.
    static TweenHandle Fade(CanvasGroup* group, float toAlpha, float duration);
    // A rect's anchored position, one axis of it (the other stays as it is at each step), its
    // size delta and its local scale.
    static TweenHandle AnchorPos(RectTransform* rect, glm::vec2 to, float duration);
    static TweenHandle AnchorPosX(RectTransform* rect, float to, float duration);
    static TweenHandle AnchorPosY(RectTransform* rect, float to, float duration);
    static TweenHandle SizeDelta(RectTransform* rect, glm::vec2 to, float duration);
    static TweenHandle Scale(RectTransform* rect, glm::vec3 to, float duration);
    static TweenHandle Scale(RectTransform* rect, float to, float duration);
    // Types `text` into the label (see TextTween: tags stay whole; typing goes on from the
    // label's text when that is the start of the new one).
    static TweenHandle Typewriter(Text* label, std::string text, float duration);

private:
    static TweenHandle AnchorAxis(RectTransform* rect, int axis, float to, float duration);
};

}  // namespace engine
