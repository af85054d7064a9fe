#pragma once

#include <cstdint>

namespace engine {

// Counters the UI bumps when something that decides what a pointer ray hits may have changed,
// so the event system can keep what it learnt about the UI between casts.
// order: which graphics take part and in which order (graphics and canvases switched on or off,
// canvas sorting). geometry: rect sizes and anchors, canvas scale and mode. Destroys and
// reparenting are counted by Object::structureChanges, plain transform moves by each
// transform's world version, and raycastTarget, canvas groups and raycast filters are asked on
// every cast.
class UiChanges {
public:
    static std::uint64_t order() { return order_; }
    static std::uint64_t geometry() { return geometry_; }
    static void OrderChanged() { ++order_; }
    static void GeometryChanged() { ++geometry_; }

private:
    static inline std::uint64_t order_ = 0;
    static inline std::uint64_t geometry_ = 0;
};

}  // namespace engine
