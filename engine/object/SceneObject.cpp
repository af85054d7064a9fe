/*
 * Builds, links, activates and destroys the nodes of the scene tree. Each node is owned by one
 * list: its parent's children, its scene's roots, or the engine's asset store when it has neither.
 * Operations that can change whether a subtree is active follow one order: snapshot the old
 * states, make the change, then let ApplyActivationChanges run hooks where the state differs.
 * Hooks are foreign code that may destroy objects, so loops that run them hold handles and resolve
 * each one at its turn. Deferred destruction marks the target and queues it on the engine;
 * immediate destruction runs the hooks first and frees storage afterwards.
 */
#include "engine/object/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/frame/Engine.h"
#include "engine/object/ObjectCopier.h"
#include "engine/object/ReceiverList.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// For operations that can't go on without an engine. The searches below call Engine::Get
// themselves instead, and report nothing found when it is null.
Engine& RequireEngine() {
    Engine* e = Engine::Get();
    if (!e) throw std::logic_error("no engine is running");
    return *e;
}

// Empty parts are dropped, so "a//b/" gives "a" and "b", and "/" gives nothing. The parts are
// views into the caller's text, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Snapshot of a subtree with each object's active-in-hierarchy state, taken before a change.
struct ActiveSnapshot {
    // Handles, not pointers, because hooks run while the entries are being walked and may destroy
    // objects listed further on.
    std::vector<std::pair<Handle<SceneObject>, bool>> entries;
};

ActiveSnapshot TakeSnapshot(SceneObject* root, std::vector<SceneObject*>& scratch);

}  // namespace

// Leaves the object without a transform; Make attaches one before handing the object out.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

// Components are popped one by one because vector::clear doesn't promise a destruction order, and
// the transform at index 0 has to outlast the others.
SceneObject::~SceneObject() {
    // Children first, then components (the transform last, as it was added first).
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

// A parent takes precedence over the other arguments, and its scene is inherited, so a child of an
// asset is an asset too. With no parent, a null scene also means the asset store. Ownership is
// handed over before the transform is attached; raw stays valid because only the unique_ptr moves.
SceneObject* SceneObject::Make(std::string name, Scene* scene, SceneObject* parent, bool asset) {
    Engine& engine = RequireEngine();
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(obj));
    } else if (asset || !scene) {
        engine.assets().push_back(std::move(obj));
    } else {
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(obj));
    }
    raw->Attach(std::make_unique<Transform>());
    return raw;
}

// Without a parent and without an active scene, the object ends up in the asset store, as Make
// treats a null scene that way.
SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    if (parent) return Make(std::move(name), parent->scene_, parent, false);
    return Make(std::move(name), RequireEngine().scenes().GetActiveScene(), nullptr, false);
}

SceneObject* SceneObject::CreateInScene(std::string name, Scene& scene) {
    return Make(std::move(name), &scene, nullptr, false);
}

SceneObject* SceneObject::CreateAsset(std::string name) { return Make(std::move(name), nullptr, nullptr, true); }

SceneObject* SceneObject::Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays) {
    return ObjectCopier::Instantiate(original, parent, worldPositionStays);
}

SceneObject* SceneObject::Instantiate(const SceneObject* original, const glm::vec3& position,
                                      const glm::quat& rotation, SceneObject* parent) {
    return ObjectCopier::Instantiate(original, position, rotation, parent);
}

// Computed on each call by walking up the parents, with nothing cached. That is why a change to
// one flag, parent or scene needs a snapshot of the whole subtree beforehand.
bool SceneObject::activeInHierarchy() const {
    if (!scene_ || !scene_->isLoaded()) return false;
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (auto& c : children_) c->CollectSubtree(out);
}

namespace {

ActiveSnapshot TakeSnapshot(SceneObject* root, std::vector<SceneObject*>& scratch) {
    scratch.clear();
    ActiveSnapshot snap;
    // Collect through children() so this helper needs no private access.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        scratch.push_back(o);
        const auto& kids = o->children();
        // Pushed in reverse so the first child is popped first. For a root with children A and B,
        // where A has child C, the order is root, A, C, B: parents before children, siblings in
        // list order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
    for (SceneObject* o : scratch) snap.entries.emplace_back(o, o->activeInHierarchy());
    return snap;
}

}  // namespace

// Compares each recorded state with the present one, so it must run after the change is complete,
// including parent and scene links. Objects destroyed meanwhile are skipped.
void SceneObject::ApplyActivationChanges(const std::vector<std::pair<Handle<SceneObject>, bool>>& before) {
    Engine* engine = Engine::Get();
    for (auto& [handle, wasActive] : before) {
        SceneObject* o = handle.Get();
        if (!o) continue;
        // Read at this object's turn, not up front: a hook run for an earlier object may have
        // switched this one back, and then it needs no call.
        const bool nowActive = o->activeInHierarchy();
        if (nowActive == wasActive) continue;
        // Copied because a hook may add or remove components, which would invalidate iteration
        // over the live list.
        std::vector<Handle<Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& h : comps) {
            Component* c = h.Get();
            if (!c) continue;
            if (nowActive) {
                // While waking is suspended, components that have not had their first wake are
                // left alone; ActivateTree can wake them later.
                if (engine && engine->awakeSuspended() && !c->awoken()) continue;
                c->Activate();
            } else {
                // Routines are stopped before the component is told of its new state, so none is
                // still registered from before when its disable handling runs.
                if (engine) engine->routines().StopAll(c);
                c->SyncEnabledState();
            }
        }
    }
}

// Under an inactive parent this only flips the flag: active-in-hierarchy is false before and
// after, so no hook runs.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    std::vector<SceneObject*> scratch;
    ActiveSnapshot before = TakeSnapshot(this, scratch);
    activeSelf_ = active;
    ApplyActivationChanges(before.entries);
}

// The component list is fixed before the first wake, so components added by a hook are not visited
// here. Whether the owner is active is checked again for each one, since an earlier hook may have
// deactivated it.
void SceneObject::ActivateTree() {
    std::vector<SceneObject*> all;
    CollectSubtree(all);
    std::vector<Handle<Component>> comps;
    for (SceneObject* o : all)
        for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.Get(); c && c->gameObject()->activeInHierarchy()) c->Activate();
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Takes the first child with a matching name at each level and doesn't back up: with two children
// "a" where only the second has "b", "a/b" gives null. Inactive children match too. An empty path
// gives null, not this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    for (auto part : SplitPath(path)) {
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

namespace {

// Depth first, parent before children. An inactive object ends the search of its subtree, while
// one being destroyed is only passed over and its children are still searched.
SceneObject* FindActiveByName(SceneObject* o, std::string_view name) {
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name() == name && !o->IsDestroying()) return o;
    for (auto& c : o->children())
        if (auto* found = FindActiveByName(c.get(), name)) return found;
    return nullptr;
}

void CollectTagged(SceneObject* o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o->activeInHierarchy()) return;
    if (o->CompareTag(tag) && !o->IsDestroying()) out.push_back(o);
    for (auto& c : o->children()) CollectTagged(c.get(), tag, out);
}

}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    auto& sm = e->scenes();
    for (int i = 0; i < sm.sceneCount(); ++i) {
        for (SceneObject* r : sm.GetSceneAt(i)->GetRootGameObjects()) {
            if (parts.size() == 1) {
                if (auto* found = FindActiveByName(r, parts[0])) return found;
                continue;
            }
            // "a/b": an active "a" anywhere, then the path below it.
            std::vector<SceneObject*> stack{r};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if (!o->activeInHierarchy()) continue;
                if (o->name() == parts[0]) {
                    // For "a/b/c" the parts after the first are joined again to "b/c" for
                    // FindChild. When that fails, the walk goes on below this object, so another
                    // "a" deeper down can still match.
                    std::string rest;
                    for (std::size_t k = 1; k < parts.size(); ++k) {
                        if (k > 1) rest += '/';
                        rest += parts[k];
                    }
                    if (SceneObject* found = o->FindChild(rest); found && found->activeInHierarchy()) return found;
                }
                for (auto& c : o->children()) stack.push_back(c.get());
            }
        }
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    Engine* e = Engine::Get();
    if (!e) return out;
    auto& sm = e->scenes();
    for (int i = 0; i < sm.sceneCount(); ++i)
        for (SceneObject* r : sm.GetSceneAt(i)->GetRootGameObjects()) CollectTagged(r, tag, out);
    return out;
}

// Roots are counted within their scene. An asset root has no sibling list here and gives 0.
int SceneObject::GetSiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    const int from = GetSiblingIndex();
    const int last = static_cast<int>(list->size()) - 1;
    // The clamped index is the final position, counted after the item has been taken out. Moving A
    // to 2 in A, B, C, D erases it first, leaving B, C, D, then inserts at 2 to give B, C, A, D.
    const int to = std::clamp(index, 0, last);
    if (from == to) return;
    auto item = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(item));
    ++structureChanges_;
}

// The huge index is clamped to the last position.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// An object counts as a child of itself, which is how SetParent also refuses to make an object its
// own parent. A null ancestor gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes the object out of its owning list and passes ownership to the caller, who must store it or
// it is destroyed. The list is chosen from parent_ and scene_, so call this before changing
// either; both are left as they were. Null means no owner held it.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
    if (parent_) list = &parent_->children_;
    else if (scene_) list = &scene_->roots_;
    else if (Engine* e = Engine::Get()) list = &e->assets();
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    auto owned = std::move(*it);
    list->erase(it);
    return owned;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: \"" + name_ + "\" can't become a child of its own descendant", this);
        return;
    }
    // The world pose depends on the current parent chain, so it has to be read before the object
    // is detached.
    const glm::vec3 pos = transform_->position();
    const glm::quat rot = transform_->rotation();
    const glm::vec3 scale = transform_->lossyScale();
    std::vector<SceneObject*> scratch;
    ActiveSnapshot before = TakeSnapshot(this, scratch);

    // Unparenting keeps the object in its present scene, and an asset stays an asset. A new parent
    // brings its own scene, so this can also move objects between scenes or wake a former asset.
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    auto owned = DetachFromOwner();
    if (!owned) return;
    parent_ = newParent;
    transform_->MarkChanged();
    ++structureChanges_;
    if (newParent) {
        newParent->children_.push_back(std::move(owned));
    } else if (targetScene) {
        targetScene->roots_.push_back(std::move(owned));
    } else {
        RequireEngine().assets().push_back(std::move(owned));
    }
    SetSceneRecursive(targetScene);

    if (worldPositionStays) {
        transform_->SetPosition(pos);
        transform_->SetRotation(rot);
        // Divides per axis: a world scale of 6 under a parent scale of 2 becomes a local 3. On an
        // axis where the parent's scale is 0 no division is possible, so the world value is used
        // as the local one.
        glm::vec3 parentScale = newParent ? newParent->transform_->lossyScale() : glm::vec3(1.0f);
        glm::vec3 local = scale;
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
        transform_->SetLocalScale(local);
    }
    ApplyActivationChanges(before.entries);
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (Engine* e = Engine::Get()) e->scenes().DontDestroyOnLoad(object);
}

// Works for asset roots too, which leave the asset store and may become active on arrival.
// Children need no move of their own, only the new scene pointer, since they stay owned by their
// parents.
void SceneObject::MoveToScene(Scene& scene) {
    if (parent_) {
        Log::Error("MoveToScene: only root objects can move between scenes", this);
        return;
    }
    if (scene_ == &scene) return;
    std::vector<SceneObject*> scratch;
    ActiveSnapshot before = TakeSnapshot(this, scratch);
    auto owned = DetachFromOwner();
    if (!owned) return;
    scene.roots_.push_back(std::move(owned));
    ++structureChanges_;
    SetSceneRecursive(&scene);
    ApplyActivationChanges(before.entries);
}

// Transforms are kept at index 0 and return early, without being registered or activated here.
// Other components are stored first, then registered, then activated, so the object already owns
// the component when its hooks run.
Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->Attach(this);
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        if (transform_) {
            // A specialised transform (a UI rect) takes the place of the plain one.
            t->SetLocalPosition(transform_->localPosition());
            t->SetLocalRotation(transform_->localRotation());
            t->SetLocalScale(transform_->localScale());
            // This assignment frees the old transform, so its local pose has to be copied out
            // before, and transform_ redirected right after.
            components_[0] = std::move(component);
        } else {
            components_.insert(components_.begin(), std::move(component));
        }
        transform_ = t;
        // The children's kept world poses were the old transform's.
        t->MarkChanged();
        return raw;
    }
    components_.push_back(std::move(component));
    Engine& engine = RequireEngine();
    engine.RegisterBehaviour(raw);
    if (!engine.awakeSuspended() && activeInHierarchy()) raw->Activate();
    return raw;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

Component* SceneObject::AddComponent(std::string_view typeName) {
    auto c = TypeRegistry::Create(typeName);
    if (!c) {
        Log::Error("AddComponent: unknown component type \"" + std::string(typeName) + "\"", this);
        return nullptr;
    }
    return Attach(std::move(c));
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->IsDestroying()) continue;
        if (TypeRegistry::IsA(*c, typeName)) return c.get();
    }
    return nullptr;
}

// The call stands before "|| any" so that short-circuiting never skips a receiver once one has
// answered.
bool SceneObject::SendMessage(std::string_view method, const MessageArg& arg) {
    const ReceiverList receivers(*this);
    bool any = false;
    for (std::size_t i = 0; i < receivers.size(); ++i)
        if (Component* c = receivers[i]) any = c->SendMessage(method, arg) || any;
    return any;
}

// The subtree is collected before the first call, so objects added by a receiver don't get this
// message. Each object must still exist and be active at its own turn.
bool SceneObject::BroadcastMessage(std::string_view method, const MessageArg& arg) {
    std::vector<SceneObject*> all;
    CollectSubtree(all);
    std::vector<Handle<SceneObject>> handles(all.begin(), all.end());
    bool any = false;
    for (auto& h : handles)
        if (SceneObject* o = h.Get(); o && o->activeInHierarchy()) any = o->SendMessage(method, arg) || any;
    return any;
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    // Marking comes before queueing, so a repeated Destroy returns early and the object isn't
    // queued twice. Lookups such as GetComponent and Find skip marked items from now on, even
    // though they are still in their lists.
    object->MarkDestroying();
    RequireEngine().QueueDestroy(object);
}

void SceneObject::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    // Code such as SetParent uses transform_ without a null check, so an object must keep its
    // transform for as long as it lives.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a transform can't be removed from its object", component);
        return;
    }
    component->MarkDestroying();
    RequireEngine().QueueDestroy(component);
}

void SceneObject::DestroyImmediate(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("DestroyImmediate: a transform can't be removed from its object", component);
        return;
    }
    SceneObject* owner = component->gameObject();
    Handle<Component> h(component);
    component->MarkDestroying();
    component->RunDestroy();
    // The destroy hook may already have removed the component, or its owner and the component with
    // it. Testing the component's handle first covers both, and owner is not touched in that case.
    if (!h || !owner) return;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [component](auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

void SceneObject::DestroyImmediate(SceneObject* object) {
    if (!object) return;
    Handle<SceneObject> self(object);
    object->DestroyNow();
    (void)self;
}

void SceneObject::DestroyNow() {
    // Stops re-entry: a hook that destroys this object again returns here instead of running the
    // hooks twice or freeing the object under the outer call.
    if (dying_) return;
    dying_ = true;
    MarkDestroying();
    std::vector<SceneObject*> all;
    CollectSubtree(all);
    std::vector<Handle<SceneObject>> objects(all.begin(), all.end());
    // All hooks of the subtree run, parents first, before this call frees any storage, so a
    // child's hook can still reach its parent. A child destroyed outright by an earlier hook has
    // an empty handle and is skipped.
    for (auto& oh : objects) {
        SceneObject* o = oh.Get();
        if (!o) continue;
        o->dying_ = true;
        o->MarkDestroying();
        std::vector<Handle<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& ch : comps)
            if (Component* c = ch.Get()) {
                c->MarkDestroying();
                c->RunDestroy();
            }
    }
    // A hook may have destroyed an ancestor, and this object with it, so members are touched only
    // after the check.
    Handle<SceneObject> self(this);
    if (!self) return;
    // Unlinked from the owner's list first, so that list no longer holds the object while its
    // destructor frees the children and components.
    auto owned = DetachFromOwner();
    owned.reset();
}

}  // namespace engine
