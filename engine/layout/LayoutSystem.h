#pragma once

#include <cstddef>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"

namespace engine {

class Component;
class RectTransform;

// Runs the UI layout. Elements whose layout may have changed are queued by their layout root
// (the topmost of a chain of nested layout groups); after late update each queued root gets
// the four passes. Texts, images, layout elements and groups mark themselves when their sizes or
// settings change; changes nothing reports (children added, removed, switched on or off, moved
// or resized, the group's own rect resized, the screen resized) are found each frame by
// comparing what each layout controller depends on with what it saw at its last pass. Raycasts lay out what is
// pending first, so a tap sees the layout the next frame would show.
class LayoutSystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Layout;
    // The running engine's layout system, added on first use; null without an engine.
    static LayoutSystem* Get();
    static LayoutSystem* Find();

    // Queues the layout root of this element (nothing when no layout controller is involved).
    static void MarkForRebuild(RectTransform* rect);
    // Lays out this element and everything below it now.
    static void ForceRebuild(RectTransform* root);
    // Layout controllers register while enabled so their inputs are watched.
    static void Register(Component* controller);
    static void Unregister(Component* controller);

    void RebuildPending();
    void OnAfterLateUpdate() override;

    // Number of root passes run so far (tests check that idle frames don't lay out again).
    int passCount() const { return passCount_; }

private:
    struct Watched {
        Handle<Component> controller;
        std::size_t signature = 0;
    };
    void Queue(RectTransform* root);
    void Rebuild(RectTransform* root);
    void RefreshSignatures();
    void DetectChanges();
    void RefreshCanvasesAfterScreenChange();

    std::vector<Handle<RectTransform>> pending_;
    std::vector<Watched> watched_;
    unsigned screenVersion_ = 0;
    bool rebuilding_ = false;
    int passCount_ = 0;
};

}  // namespace engine
