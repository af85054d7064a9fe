#pragma once

namespace engine {

class RectTransform;

// What the UI asks of the layout above it (engine/layout/LayoutSystem, which binds the receiver).
// The base lays out nothing.
class LayoutPort {
public:
    virtual ~LayoutPort() = default;
    // A graphic's size or visibility changed: its layout root is laid out again.
    virtual void MarkForRebuild(RectTransform*) {}
    // Before a raycast: what is pending is laid out, so a tap sees the layout the next frame would show.
    virtual void RebuildPending() {}
};

}  // namespace engine
