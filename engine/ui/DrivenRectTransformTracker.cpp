/*
 * Records which properties of which rects are driven, with one entry per rect that gathers flags
 * over repeated Add calls.
 */
#include "engine/ui/DrivenRectTransformTracker.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void DrivenRectTransformTracker::Add(const Object* driver, RectTransform* rect, DrivenTransformProperties properties) {
    if (!rect) return;
    const Handle<RectTransform> h(rect);
    for (auto& e : entries_)
        if (e.rect == h) {
            // Adds to the flags already held: Pivot after Anchors leaves both set. The entry keeps
            // the driver from the first call.
            e.properties = e.properties | properties;
            return;
        }
    entries_.push_back({Handle<Object>(driver), h, properties});
}

bool DrivenRectTransformTracker::IsDriven(const RectTransform* rect, DrivenTransformProperties properties) const {
    const Handle<RectTransform> h(rect);
    for (auto& e : entries_)
        if (e.rect == h && Any(e.properties, properties)) return true;
    return false;
}

}  // namespace engine
