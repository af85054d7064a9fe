/*
 * Finds the graphics under a pointer and turns down, move and up calls into handler events. Each
 * call goes through Prepare, which ray-casts and updates that pointer's stored data, then through
 * ProcessEnterExit, and then sends its own events. Ray casts use a cached list of targets in
 * drawing order, rebuilt when its key changes, with a cached screen box per target to reject
 * misses cheaply. Handlers can destroy objects or change the UI, so targets are held as handles
 * and read again after events are sent.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/Scene.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutPort.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiChanges.h"

namespace engine {

namespace {

// Compared with the time from one press to the next, in unscaled time, so pausing or slowing the
// game does not stretch it.
constexpr float kDoubleClickSeconds = 0.3f;

// Gives the nearest object that is at or above both, or null when either is null or they sit in
// separate trees.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

// Builds the path from the object upwards, putting each parent's name in front, as in
// "Root/Panel/Button". A null object gives a pair of quotes with nothing between.
std::string PathOf(const SceneObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
    return "\"" + path + "\"";
}

// Collects the graphics under enabled canvases in drawing order, each with the sorting order
// of its canvas.
template <class Add>
void Collect(SceneObject* o, const Canvas* canvas, int order, Add& add) {
    // Returning here skips the whole subtree, so children of an inactive object are not visited.
    if (!o->activeSelf() || o->IsDestroying()) return;
    for (const auto& component : o->components()) {
        auto* c = ComponentCast<Canvas>(component.get());
        if (!c || component->IsDestroying() || !c->enabled()) continue;
        // A nested canvas keeps the outer order unless it overrides sorting: under an outer order
        // of 5, a nested canvas set to 10 passes on 5 without the override and 10 with it.
        if (!canvas || c->overrideSorting()) order = c->sortingOrder();
        canvas = c;
        break;
    }
    // Runs after the canvas search, so graphics on the canvas object itself count too. An object's
    // own graphics are added before its children's, which makes list position equal drawing order.
    if (canvas) {
        for (const auto& component : o->components()) {
            auto* g = ComponentCast<Graphic>(component.get());
            if (!g || component->IsDestroying() || !g->isActiveAndEnabled()) continue;
            add(o, g, order);
        }
    }
    for (auto& child : o->children()) Collect(child.get(), canvas, order, add);
}

}  // namespace

EventSystem* EventSystem::Find() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<EventSystem>() : nullptr;
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    if (auto* s = e->GetSystem<EventSystem>()) return s;
    return e->AddSystem<EventSystem>();
}

void EventSystem::OnFrameStart() {
    if (SceneObject* sel = selected_.Get()) {
        Execute<IUpdateSelectedHandler>(sel,
                                        [this](IUpdateSelectedHandler& h) { h.OnUpdateSelected(selectionEvent_); });
    }
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    // Blocks a handler from changing the selection inside OnDeselect or OnSelect, which would nest
    // one change in another and send events out of order.
    if (selecting_) {
        Log::Error("SetSelectedGameObject: refused while a selection change is running");
        return;
    }
    if (object == selected_.Get()) return;
    selecting_ = true;
    SceneObject* old = selected_.Get();
    if (old) Execute<IDeselectHandler>(old, [this](IDeselectHandler& h) { h.OnDeselect(selectionEvent_); });
    // Set between the two events: during OnDeselect the old object still reads as selected, and
    // during OnSelect the new one does.
    selected_ = object;
    if (SceneObject* now = selected_.Get())
        Execute<ISelectHandler>(now, [this](ISelectHandler& h) { h.OnSelect(selectionEvent_); });
    selecting_ = false;
}

void EventSystem::SetPixelDragThreshold(float pixels) {
    if (!std::isfinite(pixels) || pixels < 0.0f) {
        Log::Error("EventSystem.pixelDragThreshold: refused a negative or non-finite threshold");
        return;
    }
    dragThreshold_ = pixels;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const glm::vec2& p) {
    std::vector<RaycastResult> out;
    // Comes before the geometry count is read and before any rect is tested, so boxes are measured
    // on finished layout.
    ModulePort<LayoutPort>::Get().RebuildPending();
    // The far edges are outside: on a screen 800 wide, x = 799.5 is accepted and 800 is not. NaN
    // fails the test as well.
    if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Screen::width()) &&
          p.y < static_cast<float>(Screen::height())))
        return out;
    Engine* e = Engine::Get();
    if (!e) return out;
    if (!(CurrentTargetsKey() == targetsKey_)) RebuildTargets();
    // Screen size, canvas scale and rect changes move every box at once.
    const std::uint64_t geometry = UiChanges::geometry() * 1000003u + Screen::version();
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Target& t = targets_[i];
        Graphic* g = t.graphic.Get();
        // What the key missed is caught here: a target gone or switched off takes no touch.
        if (!g || g->IsDestroying() || !g->isActiveAndEnabled() || !g->raycastTarget()) continue;
        // The cheap box test comes first, so the exact test runs only for targets near the point.
        if (!MayHit(t, p, geometry) || !g->IsHitBy(p, nullptr)) continue;
        RaycastResult r;
        r.gameObject = t.object;
        r.graphic = g;
        r.sortingOrder = t.sortingOrder;
        // The position in drawing order over all canvases; a larger value was drawn later and lies
        // on top when sorting orders are equal.
        r.depth = static_cast<int>(i);
        r.screenPosition = p;
        out.push_back(r);
    }
    // With (order, depth) pairs (0, 7), (5, 2) and (5, 4) the result is (5, 4), (5, 2), (0, 7).
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return out;
}

EventSystem::TargetsKey EventSystem::CurrentTargetsKey() const {
    TargetsKey key;
    key.order = UiChanges::order();
    key.structure = Object::structureChanges();
    key.canvases = Canvas::madeCount();
    // The loaded scenes as the list saw them; any other set (loaded, unloaded, reordered) gives a
    // count no list was built for.
    key.scenes = targetScenes_.size();
    if (Engine* e = Engine::Get()) {
        auto& scenes = e->scenes();
        std::size_t seen = 0;
        for (int i = 0; i < scenes.sceneCount(); ++i) {
            const Scene* s = scenes.GetSceneAt(i);
            if (!s || !s->isLoaded()) continue;
            if (seen >= targetScenes_.size() || targetScenes_[seen] != s) {
                // The largest size value serves as a mark for "scenes differ". It cannot equal a
                // real list size, so the comparison in RaycastAll fails and the list is rebuilt.
                key.scenes = ~std::size_t{0};
                return key;
            }
            ++seen;
        }
        // Catches the case where the loaded scenes match the start of the saved list but some at
        // its end are gone.
        if (seen != targetScenes_.size()) key.scenes = ~std::size_t{0};
    }
    return key;
}

void EventSystem::RebuildTargets() {
    targets_.clear();
    targetScenes_.clear();
    Engine* e = Engine::Get();
    if (e) {
        auto add = [this](SceneObject* o, Graphic* g, int order) {
            Target t;
            t.graphic = g;
            t.object = o;
            t.rect = dynamic_cast<RectTransform*>(o->transform());
            t.sortingOrder = order;
            targets_.push_back(t);
        };
        auto& scenes = e->scenes();
        for (int i = 0; i < scenes.sceneCount(); ++i) {
            Scene* s = scenes.GetSceneAt(i);
            if (!s || !s->isLoaded()) continue;
            // Saved even when no root holds a canvas, because CurrentTargetsKey compares this list
            // with all loaded scenes.
            targetScenes_.push_back(s);
            for (SceneObject* root : s->GetRootGameObjects())
                if (MayHoldCanvas(root)) Collect(root, nullptr, 0, add);
        }
    }
    // Must come last: the key takes its scene count from targetScenes_, which has just been
    // filled.
    targetsKey_ = CurrentTargetsKey();
}

bool EventSystem::MayHit(Target& t, const glm::vec2& p, std::uint64_t geometry) {
    const RectTransform* rt = t.rect.Get();
    // Without a rect there is no box to judge by, so the exact test decides.
    if (!rt) return true;
    if (t.boxGeometry != geometry || t.boxVersion != rt->worldVersion()) {
        // Rays run along z from the screen point, so the rect can only be hit inside the
        // screen box of its corners.
        const auto corners = rt->GetWorldCorners();
        glm::vec2 lo(corners[0]), hi(corners[0]);
        bool finite = true;
        for (const auto& c : corners) {
            finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
            lo = glm::min(lo, glm::vec2(c));
            hi = glm::max(hi, glm::vec2(c));
        }
        // Widened so rounding in the exact test never meets a box edge first; a rect with
        // corners that are no numbers is left to the exact test alone.
        const glm::vec2 margin = glm::vec2(1.0f) + (glm::abs(lo) + glm::abs(hi)) * 1e-4f;
        const float inf = std::numeric_limits<float>::infinity();
        t.boxMin = finite ? lo - margin : glm::vec2(-inf);
        t.boxMax = finite ? hi + margin : glm::vec2(inf);
        t.boxVersion = rt->worldVersion();
        t.boxGeometry = geometry;
    }
    // Written so a box that is not a number never rejects.
    return !(p.x < t.boxMin.x || p.y < t.boxMin.y || p.x > t.boxMax.x || p.y > t.boxMax.y);
}

// Remembers the answer per root and drops all answers when either count moves, so an unchanged
// tree is searched once.
bool EventSystem::MayHoldCanvas(SceneObject* root) {
    if (canvasTreesMade_ != Canvas::madeCount() || canvasTreesStructure_ != Object::structureChanges()) {
        canvasTrees_.clear();
        canvasTreesMade_ = Canvas::madeCount();
        canvasTreesStructure_ = Object::structureChanges();
    }
    auto [it, fresh] = canvasTrees_.try_emplace(Handle<SceneObject>(root), false);
    if (fresh) {
        // Any canvas counts, enabled or not, active or not: the walk decides the rest.
        auto holds = [](auto& self, const SceneObject* o) -> bool {
            for (const auto& c : o->components())
                if (ComponentCast<Canvas>(c.get())) return true;
            for (const auto& child : o->children())
                if (self(self, child.get())) return true;
            return false;
        };
        it->second = holds(holds, root);
    }
    return it->second;
}

void EventSystem::ProcessEnterExit(PointerEventData& d, SceneObject* newEnter) {
    SceneObject* oldEnter = d.pointerEnter.Get();
    if (!newEnter || !oldEnter) {
        // Works on a copy because an exit handler may change d.hovered while the loop runs.
        const auto hovered = d.hovered;
        for (auto& h : hovered)
            if (SceneObject* o = h.Get())
                Execute<IPointerExitHandler>(o, [&d](IPointerExitHandler& x) { x.OnPointerExit(d); });
        d.hovered.clear();
        d.pointerEnter.Reset();
        if (!newEnter) return;
    }
    if (oldEnter && oldEnter == newEnter) return;
    // Only the branches below the shared ancestor change. Moving from A/B/C to A/D sends exit to C
    // and B, then enter to D; A stays hovered and gets nothing.
    SceneObject* common = CommonRoot(oldEnter, newEnter);
    for (SceneObject* t = oldEnter; t && t != common; t = t->parent()) {
        Handle<SceneObject> ht(t);
        Execute<IPointerExitHandler>(t, [&d](IPointerExitHandler& x) { x.OnPointerExit(d); });
        std::erase(d.hovered, ht);
        // The handler destroyed this object, so its parent can no longer be read and the climb
        // ends.
        if (!ht) break;
    }
    d.pointerEnter = newEnter;
    for (SceneObject* t = newEnter; t && t != common; t = t->parent()) {
        Handle<SceneObject> ht(t);
        Execute<IPointerEnterHandler>(t, [&d](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        if (!ht) break;
        // Added after its handler and only if the object survived, so hovered runs from the
        // deepest object upwards.
        d.hovered.push_back(ht);
    }
}

PointerEventData& EventSystem::Prepare(int pointerId, const glm::vec2& p) {
    // A std::map keeps references to its elements valid when others are inserted, so d stays
    // usable if a handler brings in another pointer id.
    auto [it, fresh] = pointers_.try_emplace(pointerId);
    PointerEventData& d = it->second;
    d.pointerId = pointerId;
    // Must be worked out before position is overwritten. A pointer seen for the first time has no
    // earlier position, so its delta is zero.
    d.delta = fresh ? glm::vec2(0.0f) : p - d.position;
    d.position = p;
    d.used = false;
    const auto hits = RaycastAll(p);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // Selection events carry no pointer data of their own; they get a copy of the last prepared
    // pointer, whichever id that was.
    selectionEvent_ = d;
    return d;
}

void EventSystem::PointerDown(int pointerId, const glm::vec2& p) {
    if (auto it = pointers_.find(pointerId); it != pointers_.end() && it->second.pressed) {
        Log::Warning("PointerDown: pointer " + std::to_string(pointerId) + " was still down; releasing it first");
        // Releases at the last known position, not the new one, so the old press ends where it was
        // and each down is paired with an up.
        PointerUp(pointerId, it->second.position);
    }
    PointerEventData& d = Prepare(pointerId, p);
    SceneObject* over = d.pointerCurrentRaycast.gameObject.Get();
    ProcessEnterExit(d, over);
    d.pressed = true;
    d.dragging = false;
    d.eligibleForClick = true;
    d.delta = glm::vec2(0.0f);
    d.pressPosition = p;
    d.pointerPressRaycast = d.pointerCurrentRaycast;

    // Pressing somewhere else drops the selection (a selectable pressed selects itself).
    over = d.pointerCurrentRaycast.gameObject.Get();
    // Compares the nearest select handler, not the object hit, so pressing a child of the selected
    // object keeps the selection.
    if (GetEventHandler<ISelectHandler>(over) != selected_.Get()) SetSelectedGameObject(nullptr);

    SceneObject* press = GetEventHandler<IPointerDownHandler>(over);
    if (press) Execute<IPointerDownHandler>(press, [&d](IPointerDownHandler& h) { h.OnPointerDown(d); });
    over = d.pointerCurrentRaycast.gameObject.Get();
    // Without a down handler above the hit object, the nearest click handler becomes the press
    // target, so an object that handles only clicks can still be clicked.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);

    const float now = Time::unscaledTime();
    // The time is taken afresh at each press, so presses on one object at 0, 0.2 and 0.4 seconds
    // count 1, 2 and 3, though the last is more than 0.3 after the first.
    if (press && press == d.lastPress.Get() && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.rawPointerPress = over;
    // Looked up apart from the press target, so a button can take the press while a parent takes
    // the drag.
    d.pointerDrag = GetEventHandler<IDragHandler>(over);
}

void EventSystem::PointerMove(int pointerId, const glm::vec2& p) {
    PointerEventData& d = Prepare(pointerId, p);
    ProcessEnterExit(d, d.pointerCurrentRaycast.gameObject.Get());
    if (!d.pressed) return;
    SceneObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    // Measures the straight distance from the press point, not the path travelled. With a
    // threshold of 10, a move by (6, 8) has length 10 and starts the drag.
    if (!d.dragging && glm::length(p - d.pressPosition) >= dragThreshold_) {
        Execute<IBeginDragHandler>(drag, [&d](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        d.eligibleForClick = false;
        SceneObject* press = d.pointerPress.Get();
        // When a parent takes over the drag, the pressed child gets its up event now and is
        // forgotten, so release sends it nothing. If one object is both, it keeps the press until
        // release.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.pointerPress.Reset();
            d.rawPointerPress.Reset();
        }
    }
    // Not an else branch: the move that starts a drag also sends the first OnDrag. The target is
    // read again in case OnBeginDrag destroyed it.
    if (d.dragging) {
        if (SceneObject* target = d.pointerDrag.Get())
            Execute<IDragHandler>(target, [&d](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::PointerUp(int pointerId, const glm::vec2& p) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.pressed) {
        Log::Warning("PointerUp: pointer " + std::to_string(pointerId) + " is not down");
        return;
    }
    // Casts again at the release point, so the click is judged by what lies there now.
    PointerEventData& d = Prepare(pointerId, p);
    SceneObject* over = d.pointerCurrentRaycast.gameObject.Get();
    SceneObject* press = d.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
    press = d.pointerPress.Get();
    over = d.pointerCurrentRaycast.gameObject.Get();
    // A click needs press and release to lead to the same handler: letting go over another button
    // sends up to the first and a click to neither.
    if (press && d.eligibleForClick && GetEventHandler<IPointerClickHandler>(over) == press)
        Execute<IPointerClickHandler>(press, [&d](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) {
        if (SceneObject* drag = d.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&d](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Saved before the reset below, for the click count of the next press. If a drag took the
    // press away this is null, so the next press counts as 1.
    d.lastPress = d.pointerPress;
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    // A lifted finger is over nothing.
    ProcessEnterExit(d, nullptr);
}

bool EventSystem::Tap(const glm::vec2& p, int pointerId) {
    // Asked before the press, because the handlers may hide or remove what was hit.
    const bool hit = !RaycastAll(p).empty();
    PointerDown(pointerId, p);
    PointerUp(pointerId, p);
    return hit;
}

bool EventSystem::TapNode(SceneObject* node, std::string* reason, int pointerId) {
    auto fail = [reason](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (!node || node->IsDestroying()) return fail("no node to tap");
    if (!node->activeInHierarchy()) return fail(PathOf(node) + " is inactive");
    auto* rt = dynamic_cast<RectTransform*>(node->transform());
    if (!rt) return fail(PathOf(node) + " is not a UI element");
    if (!Canvas::Of(node)) return fail(PathOf(node) + " is under no enabled canvas");
    const glm::vec2 p(rt->worldCenter());
    if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Screen::width()) &&
          p.y < static_cast<float>(Screen::height())))
        return fail(PathOf(node) + " has its centre off the screen");
    const auto hits = RaycastAll(p);
    // Hits on descendants count, so a button can be tapped through the label that covers its
    // centre.
    auto inside = [node](const RaycastResult& r) {
        const SceneObject* o = r.gameObject.Get();
        return o && o->IsChildOf(node);
    };
    if (hits.empty() || !inside(hits.front())) {
        // Tells the two failures apart: the node was hit but something lies above it, or it was
        // not hit at all.
        const bool reached = std::any_of(hits.begin(), hits.end(), inside);
        if (reached) return fail(PathOf(node) + " is blocked by " + PathOf(hits.front().gameObject.Get()));
        return fail(PathOf(node) +
                    " is not a raycast target (no hit-testable graphic, or a canvas group or "
                    "filter lets touches through)");
    }
    PointerDown(pointerId, p);
    PointerUp(pointerId, p);
    if (reason) reason->clear();
    return true;
}

void EventSystem::Drag(const glm::vec2& from, const glm::vec2& to, int steps, int pointerId) {
    // A step count below 1 becomes 1, which avoids dividing by zero and still sends one move.
    steps = std::max(1, steps);
    PointerDown(pointerId, from);
    for (int i = 1; i <= steps; ++i) {
        // Starts at 1/steps and ends at exactly 1: from x = 0 to 100 in 4 steps the moves go to
        // 25, 50, 75 and 100, so the last move is at the release point.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(pointerId, from + (to - from) * t);
    }
    PointerUp(pointerId, to);
}

// Reads the result of the last pointer call without a new ray cast. It is false for an unknown id
// and after PointerUp, which clears pointerEnter.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && static_cast<bool>(it->second.pointerEnter);
}

bool EventSystem::IsPointerOverGameObject() const {
    for (auto& [id, d] : pointers_)
        if (d.pointerEnter) return true;
    return false;
}

// Data stays after release, so a lifted pointer still returns its entry, with pressed false; null
// means the id was not used yet.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

}  // namespace engine
