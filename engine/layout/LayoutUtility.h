#pragma once

namespace engine {

class RectTransform;

// Reads the layout sizes of an object from the layout elements on it: of the enabled elements
// with an opinion (value >= 0), the highest priority wins, and the largest value among equals.
class LayoutUtility {
public:
    static float GetMinWidth(const RectTransform* rect);
    static float GetPreferredWidth(const RectTransform* rect);
    static float GetFlexibleWidth(const RectTransform* rect);
    static float GetMinHeight(const RectTransform* rect);
    static float GetPreferredHeight(const RectTransform* rect);
    static float GetFlexibleHeight(const RectTransform* rect);
    // axis 0 horizontal, 1 vertical. Preferred is never below min.
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
};

}  // namespace engine
