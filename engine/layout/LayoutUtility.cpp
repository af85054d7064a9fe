/*
 * Answers how wide or tall an object wants to be by polling the layout elements among its
 * components. The public getters share one scan, which a member pointer steers to the size asked
 * for; the axis forms only choose between width and height. Nothing is cached, so an answer
 * reflects the components as they are at the call.
 */
#include "engine/layout/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/layout/ILayoutController.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Getter = float (ILayoutElement::*)() const;

// A null rect or one without an object gives 0, not the fallback.
float Property(const RectTransform* rect, Getter get, float fallback) {
    if (!rect || !rect->gameObject()) return 0.0f;
    float result = fallback;
    int best = INT_MIN;
    for (auto& c : rect->gameObject()->components()) {
        auto* e = ComponentCast<ILayoutElement>(c.get());
        if (!e || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
        const int priority = e->layoutPriority();
        if (priority < best) continue;
        const float v = (e->*get)();
        // A negative value is skipped before best is raised, so an element without an opinion
        // can't hide a lower priority. With (priority 1, 50), (2, -1), (1, 80) the result goes 50,
        // 50, 80.
        if (v < 0.0f) continue;
        if (priority > best) {
            result = v;
            best = priority;
        } else if (v > result) {
            result = v;
        }
    }
    return result;
}

}  // namespace

float LayoutUtility::GetMinWidth(const RectTransform* r) { return Property(r, &ILayoutElement::minWidth, 0.0f); }
float LayoutUtility::GetPreferredWidth(const RectTransform* r) {
    // With min 60 and preferred 40 this gives 60.
    return std::max(GetMinWidth(r), Property(r, &ILayoutElement::preferredWidth, 0.0f));
}
float LayoutUtility::GetFlexibleWidth(const RectTransform* r) {
    return Property(r, &ILayoutElement::flexibleWidth, 0.0f);
}
float LayoutUtility::GetMinHeight(const RectTransform* r) { return Property(r, &ILayoutElement::minHeight, 0.0f); }
float LayoutUtility::GetPreferredHeight(const RectTransform* r) {
    return std::max(GetMinHeight(r), Property(r, &ILayoutElement::preferredHeight, 0.0f));
}
float LayoutUtility::GetFlexibleHeight(const RectTransform* r) {
    return Property(r, &ILayoutElement::flexibleHeight, 0.0f);
}
float LayoutUtility::GetMinSize(const RectTransform* r, int axis) {
    return axis == 0 ? GetMinWidth(r) : GetMinHeight(r);
}
float LayoutUtility::GetPreferredSize(const RectTransform* r, int axis) {
    return axis == 0 ? GetPreferredWidth(r) : GetPreferredHeight(r);
}
float LayoutUtility::GetFlexibleSize(const RectTransform* r, int axis) {
    return axis == 0 ? GetFlexibleWidth(r) : GetFlexibleHeight(r);
}

}  // namespace engine
