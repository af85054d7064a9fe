/*
 * Defines the flags that name driven rect values and a small list that stores them per rect. A
 * controller adds what it sets, others ask with IsDriven, and Clear empties the record.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

class RectTransform;

// Which rect values a layout controller sets, so tools and tests can tell them from values the
// content set. Headless it is only a record; it does not lock anything.
enum class DrivenTransformProperties : std::uint32_t {
    None = 0,
    AnchoredPositionX = 1u << 1,
    AnchoredPositionY = 1u << 2,
    AnchorMinX = 1u << 5,
    AnchorMinY = 1u << 6,
    AnchorMaxX = 1u << 8,
    AnchorMaxY = 1u << 9,
    SizeDeltaX = 1u << 11,
    SizeDeltaY = 1u << 12,
    PivotX = 1u << 13,
    PivotY = 1u << 14,
    // The combined names are unions of the single-axis bits, here 2 | 4 = 6, so a test for one
    // axis also matches an entry added with the pair.
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    AnchorMin = AnchorMinX | AnchorMinY,
    AnchorMax = AnchorMaxX | AnchorMaxY,
    Anchors = AnchorMin | AnchorMax,
    SizeDelta = SizeDeltaX | SizeDeltaY,
    Pivot = PivotX | PivotY,
};

// A scoped enum has no built-in bit operators, so the values pass through their underlying integer
// type.
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// One shared bit is enough: Any(Anchors, AnchorMinX) is true. None shares no bit and gives false.
constexpr bool Any(DrivenTransformProperties a, DrivenTransformProperties b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

class DrivenRectTransformTracker {
public:
    void Add(const Object* driver, RectTransform* rect, DrivenTransformProperties properties);
    // Drops the entries only; the rects keep their values.
    void Clear() { entries_.clear(); }
    bool IsDriven(const RectTransform* rect, DrivenTransformProperties properties) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Handle<Object> driver;
        Handle<RectTransform> rect;
        DrivenTransformProperties properties = DrivenTransformProperties::None;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
