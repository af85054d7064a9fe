#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/PointerEventData.h"

#include <cstdint>

namespace engine {

class Graphic;
class RectTransform;
class Scene;

// Turns pointer input into UI events. The driver (or a test) injects pointer down, move and up
// per pointer id in screen pixels; the system ray-casts the UI, tracks what each pointer is over,
// and delivers enter/exit, down/up/click and begin-drag/drag/end-drag to the handlers. A press
// that moves at least the drag threshold from where it went down starts a drag, and a drag is
// never a click. It also holds the selected object (a selectable selects itself on press).
class EventSystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Ui;
    // The running engine's event system, added on first use.
    static EventSystem* current();
    // The running engine's event system, or null.
    static EventSystem* Find();

    void OnFrameStart() override;

    SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Sends deselect to the old and select to the new object.
    void SetSelectedGameObject(SceneObject* object);

    float pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(float pixels);

    // Every graphic under the screen point, top first: higher canvas sorting order first, then
    // later in drawing order (later siblings and children draw over earlier ones). Skips
    // inactive or disabled graphics, those that are no raycast target, those under no enabled
    // canvas, and those a canvas group (blocksRaycasts off) or raycast filter lets through.
    // Points outside the screen hit nothing. Pending layout is done first.
    std::vector<RaycastResult> RaycastAll(const glm::vec2& screenPoint);

    void PointerDown(int pointerId, const glm::vec2& screenPoint);
    void PointerMove(int pointerId, const glm::vec2& screenPoint);
    void PointerUp(int pointerId, const glm::vec2& screenPoint);

    // Down and up at one point; true when the point hit any UI graphic.
    bool Tap(const glm::vec2& screenPoint, int pointerId = 0);
    // Taps the centre of a node's rect, but only when that point hits the node (or something
    // inside it) first; otherwise returns false and says why (inactive, blocked, not a raycast
    // target, ...) without tapping.
    bool TapNode(SceneObject* node, std::string* reason = nullptr, int pointerId = 0);
    // Down at one point, moves in even steps, up at the other.
    void Drag(const glm::vec2& from, const glm::vec2& to, int steps = 4, int pointerId = 0);

    // True while the pointer is over a UI graphic (for world input that UI should shadow).
    bool IsPointerOverGameObject(int pointerId) const;
    bool IsPointerOverGameObject() const;
    const PointerEventData* GetPointer(int pointerId) const;

    // The first object at or above `object` with an enabled handler of type T.
    template <class T>
    static SceneObject* GetEventHandler(SceneObject* object);
    // Runs fn on every enabled handler of type T on the object; false when there was none.
    template <class T>
    static bool Execute(SceneObject* object, const std::function<void(T&)>& fn);

private:
    template <class T>
    static bool CanHandle(const SceneObject* object);

    // Every graphic that takes part in ray casts, in drawing order, with the screen box its rect
    // covered when last looked at. Built again when graphics, canvases, sorting or the hierarchy
    // change; a box is measured again when its transform chain moves or any rect changes.
    struct Target {
        Handle<Graphic> graphic;
        Handle<SceneObject> object;
        Handle<RectTransform> rect;
        int sortingOrder = 0;
        std::uint64_t boxVersion = 0;
        std::uint64_t boxGeometry = 0;
        glm::vec2 boxMin{0.0f};
        glm::vec2 boxMax{0.0f};
    };
    struct TargetsKey {
        std::uint64_t order = ~0ull, structure = 0, canvases = 0;
        std::size_t scenes = 0;
        bool operator==(const TargetsKey&) const = default;
    };
    TargetsKey CurrentTargetsKey() const;
    void RebuildTargets();
    // False only when the point lies clear of the target's rect (false on doubt is never given).
    bool MayHit(Target& t, const glm::vec2& screenPoint, std::uint64_t geometry);
    std::vector<Target> targets_;
    TargetsKey targetsKey_;
    std::vector<const Scene*> targetScenes_;
    void ProcessEnterExit(PointerEventData& data, SceneObject* newEnter);
    PointerEventData& Prepare(int pointerId, const glm::vec2& screenPoint);

    // Whether a root's tree holds any canvas, kept while no canvas is made and nothing is
    // reparented or destroyed: trees without one (the 3-D world) are not walked by ray casts.
    bool MayHoldCanvas(SceneObject* root);
    std::unordered_map<Handle<SceneObject>, bool> canvasTrees_;
    std::uint64_t canvasTreesMade_ = 0;
    std::uint64_t canvasTreesStructure_ = 0;

    std::map<int, PointerEventData> pointers_;
    Handle<SceneObject> selected_;
    bool selecting_ = false;
    PointerEventData selectionEvent_;
    float dragThreshold_ = 10.0f;
};

template <class T>
bool EventSystem::CanHandle(const SceneObject* object) {
    if (!object) return false;
    for (auto& c : object->components())
        if (ComponentCast<T>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroying()) return true;
    return false;
}

template <class T>
SceneObject* EventSystem::GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent())
        if (CanHandle<T>(o)) return o;
    return nullptr;
}

template <class T>
bool EventSystem::Execute(SceneObject* object, const std::function<void(T&)>& fn) {
    if (!object) return false;
    std::vector<Handle<Component>> targets;
    for (auto& c : object->components())
        if (ComponentCast<T>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroying()) targets.emplace_back(c.get());
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Component::Guard("UI event handler", c, [&] { fn(*ComponentCast<T>(c)); });
    }
    return !targets.empty();
}

}  // namespace engine
