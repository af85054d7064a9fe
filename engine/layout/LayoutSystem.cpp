/*
 * Collects layout roots and lays them out after each late update, or at once on request.
 * MarkForRebuild climbs to the topmost connected group and queues it, RebuildPending empties the
 * queue in rounds, and Rebuild runs the four steps over one tree. Changes that nobody reports are
 * found by comparing a hash of each registered controller's inputs with the one stored after the
 * last rebuild. While rebuilding_ is set, further requests are queued instead of run, so passes
 * never nest.
 */
#include "engine/layout/LayoutSystem.h"

#include <algorithm>
#include <functional>

#include "engine/frame/Engine.h"
#include "engine/layout/ContentSizeFitter.h"
#include "engine/layout/ILayoutController.h"
#include "engine/layout/LayoutGroup.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutPort.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

// The UI's graphics queue their layout roots here, and raycasts lay out what is pending first.
class UiLayout final : public LayoutPort {
public:
    void MarkForRebuild(RectTransform* rect) override { LayoutSystem::MarkForRebuild(rect); }
    void RebuildPending() override {
        // Uses Find, since a system that doesn't exist yet has nothing pending and needn't be
        // created for this.
        if (LayoutSystem* layout = LayoutSystem::Find()) layout->RebuildPending();
    }
};
// Nothing here deletes the instance, so the port doesn't depend on the order in which static
// objects are destroyed.
const bool uiLayoutBound = ModulePort<LayoutPort>::Bind(*new UiLayout);

// Layout passes that keep queueing work (a fitter fighting a group) stop after this many rounds.
constexpr int kMaxRounds = 8;

bool Live(const Component* c) { return c->isActiveAndEnabled() && !c->IsDestroying(); }

bool HasEnabledGroup(const RectTransform* rt) {
    if (!rt || !rt->gameObject()) return false;
    for (auto& c : rt->gameObject()->components())
        if (ComponentCast<ILayoutGroup>(c.get()) && Live(c.get())) return true;
    return false;
}

// Counts disabled groups too, so PerformCalculation still descends past an object whose group is
// switched off. Unlike its neighbours it doesn't check for null; the caller has to.
bool HasAnyGroup(const RectTransform* rt) {
    for (auto& c : rt->gameObject()->components())
        if (ComponentCast<ILayoutGroup>(c.get())) return true;
    return false;
}

bool HasController(const RectTransform* rt) {
    if (!rt || !rt->gameObject()) return false;
    for (auto& c : rt->gameObject()->components())
        if (ComponentCast<ILayoutController>(c.get()) && Live(c.get())) return true;
    return false;
}

// Returns handles rather than pointers, because a layout callback may destroy components; callers
// resolve each handle just before use and skip those that are gone.
template <class T>
std::vector<Handle<Component>> LiveComponents(const SceneObject* o) {
    std::vector<Handle<Component>> out;
    for (auto& c : o->components())
        if (ComponentCast<T>(c.get()) && Live(c.get())) out.emplace_back(c.get());
    return out;
}

std::vector<RectTransform*> ChildRects(const SceneObject* o) {
    std::vector<RectTransform*> out;
    for (auto& child : o->children())
        if (child->activeInHierarchy() && !child->IsDestroying())
            if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) out.push_back(rt);
    return out;
}

// Recurses before calling fn on its own elements, so a group sums sizes its children have already
// worked out. An object with neither a live element nor any group ends the descent, and nothing
// below it is calculated.
void PerformCalculation(RectTransform* rt, const std::function<void(ILayoutElement&)>& fn) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return;
    const auto elements = LiveComponents<ILayoutElement>(rt->gameObject());
    if (elements.empty() && !HasAnyGroup(rt)) return;
    for (RectTransform* child : ChildRects(rt->gameObject())) PerformCalculation(child, fn);
    for (auto& h : elements)
        if (Component* c = h.Get()) Component::Guard("layout input", c, [&] { fn(*dynamic_cast<ILayoutElement*>(c)); });
}

void PerformControl(RectTransform* rt, const std::function<void(ILayoutController&)>& fn) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return;
    const auto controllers = LiveComponents<ILayoutController>(rt->gameObject());
    // The descent ends at an object without a live controller, so a group further down needs a
    // root of its own. This matches MarkForRebuild, whose climb stops at a parent without an
    // enabled group.
    if (controllers.empty()) return;
    // Pass 0 runs the self-controllers and pass 1 the rest, so a group places its children in the
    // rect its fitter has just set.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& h : controllers) {
            Component* c = h.Get();
            if (!c) continue;
            const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
            if (self != (pass == 0)) continue;
            Component::Guard("layout", c, [&] { fn(*dynamic_cast<ILayoutController*>(c)); });
        }
    }
    for (RectTransform* child : ChildRects(rt->gameObject())) PerformControl(child, fn);
}

// The result depends on the order of the values, so reordering siblings changes a signature.
void Mix(std::size_t& seed, std::size_t v) { seed ^= v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }
void Mix(std::size_t& seed, float v) { Mix(seed, std::hash<float>{}(v)); }
void Mix(std::size_t& seed, const glm::vec2& v) {
    Mix(seed, v.x);
    Mix(seed, v.y);
}

// What a controller's last pass depended on, as far as nothing reports it: its own rect size and
// its children's presence and rect values. Content size changes (texts, sprites, layout elements,
// group settings) mark the layout dirty themselves, which keeps this cheap enough to run each frame.
std::size_t Signature(Component* c) {
    std::size_t seed = 0;
    SceneObject* o = c->gameObject();
    auto* rt = dynamic_cast<RectTransform*>(o->transform());
    if (!rt) return seed;
    Mix(seed, rt->rect().size());
    if (dynamic_cast<ContentSizeFitter*>(c)) return seed;
    for (auto& child : o->children()) {
        // The id makes a swap of one child for another show even if their rects are equal. The
        // position isn't mixed in, so moving a child doesn't cause a rebuild by itself.
        Mix(seed, static_cast<std::size_t>(child->GetInstanceID()));
        Mix(seed, static_cast<std::size_t>(child->activeInHierarchy()));
        auto* crt = dynamic_cast<RectTransform*>(child->transform());
        // An inactive child counts only by its id and active flag; resizing it while hidden
        // changes nothing.
        if (!crt || !child->activeInHierarchy()) continue;
        Mix(seed, crt->sizeDelta());
        Mix(seed, crt->anchorMin());
        Mix(seed, crt->anchorMax());
        Mix(seed, crt->pivot());
        Mix(seed, glm::vec2(crt->localScale()));
        for (auto& cc : child->components())
            if (auto* ig = ComponentCast<ILayoutIgnorer>(cc.get()))
                Mix(seed, static_cast<std::size_t>(Live(cc.get()) && ig->ignoreLayout()));
    }
    return seed;
}

// Goes down each branch until it meets a topmost canvas, updates that rect and doesn't look below
// it.
void RefreshRootCanvases(SceneObject* o) {
    for (auto* c : o->GetComponents<Canvas>()) {
        if (c->isTopmost()) {
            if (auto* rt = dynamic_cast<RectTransform*>(o->transform())) rt->ForceUpdate();
            return;
        }
    }
    for (auto& child : o->children()) RefreshRootCanvases(child.get());
}

}  // namespace

LayoutSystem* LayoutSystem::Find() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<LayoutSystem>() : nullptr;
}

// Creates the system on first use, which Find doesn't do; without an engine the result is null.
LayoutSystem* LayoutSystem::Get() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    if (auto* s = e->GetSystem<LayoutSystem>()) return s;
    return e->AddSystem<LayoutSystem>();
}

void LayoutSystem::MarkForRebuild(RectTransform* rect) {
    if (!rect || !rect->gameObject()) return;
    RectTransform* root = rect;
    // For group A holding group B holding a text, marking the text queues A, since a new text size
    // can change B and through it A.
    for (RectTransform* p = rect->parentRectTransform(); p && HasEnabledGroup(p); p = p->parentRectTransform())
        root = p;
    // True only if the climb didn't move, as an enabled group is itself a controller. The parent
    // may still hold a lone self-controller; with no controller there either, the mark is dropped.
    if (!HasController(root)) {
        // A plain element with no controller: its parent group (if any) is the one to redo.
        RectTransform* p = rect->parentRectTransform();
        if (!p || !HasController(p)) return;
        root = p;
    }
    if (LayoutSystem* s = Get()) s->Queue(root);
}

// A root already waiting isn't added again. Handles allow it to be destroyed before its turn.
void LayoutSystem::Queue(RectTransform* root) {
    const Handle<RectTransform> h(root);
    if (std::find(pending_.begin(), pending_.end(), h) == pending_.end()) pending_.push_back(h);
}

// Runs at once instead of at the end of the frame, except from inside a pass, where Rebuild only
// queues it.
void LayoutSystem::ForceRebuild(RectTransform* root) {
    if (!root) return;
    LayoutSystem* s = Get();
    if (!s) return;
    s->Rebuild(root);
    s->RefreshSignatures();
}

void LayoutSystem::Register(Component* controller) {
    LayoutSystem* s = Get();
    if (!s || !controller) return;
    const Handle<Component> h(controller);
    for (auto& w : s->watched_)
        if (w.controller == h) return;
    // The signature starts at 0 as a placeholder, until RefreshSignatures stores a real one.
    s->watched_.push_back({h, 0});
}

void LayoutSystem::Unregister(Component* controller) {
    // Find rather than Get, so that removing a controller doesn't create the system.
    LayoutSystem* s = Find();
    if (!s) return;
    const Handle<Component> h(controller);
    std::erase_if(s->watched_, [&h](const Watched& w) { return w.controller == h; });
}

void LayoutSystem::Rebuild(RectTransform* root) {
    // A nested pass would refill child lists and totals the outer pass is still using, so the root
    // waits in the queue.
    if (rebuilding_) {
        Queue(root);
        return;
    }
    rebuilding_ = true;
    ++passCount_;
    // The horizontal steps finish before the vertical ones begin, so a height that depends on the
    // width, as with wrapped text, is calculated from the final width.
    PerformCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    PerformControl(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    PerformCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    PerformControl(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
    rebuilding_ = false;
}

void LayoutSystem::RebuildPending() {
    if (rebuilding_) return;
    for (int round = 0; round < kMaxRounds && !pending_.empty(); ++round) {
        // Takes the whole queue as one batch; marks made while it is laid out land in the emptied
        // pending_ and form the next round.
        auto batch = std::move(pending_);
        pending_.clear();
        // Parents first, so a nested root sees its final parent rect.
        std::vector<std::pair<int, RectTransform*>> roots;
        for (auto& h : batch) {
            RectTransform* rt = h.Get();
            if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
            int depth = 0;
            // A scene root gets depth 1, its child 2. The stable sort keeps the queue order among
            // roots of equal depth.
            for (SceneObject* o = rt->gameObject(); o; o = o->parent()) ++depth;
            roots.emplace_back(depth, rt);
        }
        std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [depth, rt] : roots) Rebuild(rt);
    }
    if (!pending_.empty()) {
        Log::Warning("Layout: still changing after " + std::to_string(kMaxRounds) + " rounds; the rest waits a frame");
    }
    // Makes the sizes the layout has just written the new baseline; otherwise DetectChanges would
    // take them for outside changes next frame.
    RefreshSignatures();
}

void LayoutSystem::RefreshSignatures() {
    std::erase_if(watched_, [](const Watched& w) { return !w.controller; });
    for (auto& w : watched_) {
        Component* c = w.controller.Get();
        // A disabled controller keeps its old signature, as DetectChanges skips it too.
        if (c && Live(c)) w.signature = Signature(c);
    }
}

void LayoutSystem::DetectChanges() {
    std::erase_if(watched_, [](const Watched& w) { return !w.controller; });
    for (auto& w : watched_) {
        Component* c = w.controller.Get();
        if (!c || !Live(c)) continue;
        // Only marks; the stored signature is renewed at the end of RebuildPending.
        if (Signature(c) != w.signature) MarkForRebuild(dynamic_cast<RectTransform*>(c->gameObject()->transform()));
    }
}

void LayoutSystem::RefreshCanvasesAfterScreenChange() {
    // Compares versions first, so the walk over all scenes happens only after the screen has
    // changed.
    if (Screen::version() == screenVersion_) return;
    screenVersion_ = Screen::version();
    Engine* e = Engine::Get();
    if (!e) return;
    auto& scenes = e->scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        if (Scene* s = scenes.GetSceneAt(i))
            for (SceneObject* root : s->GetRootGameObjects()) RefreshRootCanvases(root);
}

void LayoutSystem::OnAfterLateUpdate() {
    // The order matters: canvases take the new screen size first, DetectChanges then sees the
    // rects that changed with it, and RebuildPending lays out these and the frame's other marks
    // before the frame goes on.
    RefreshCanvasesAfterScreenChange();
    DetectChanges();
    RebuildPending();
}

}  // namespace engine
