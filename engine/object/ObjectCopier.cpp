/*
 * Copies a tree of scene objects in two passes and, for Instantiate, places and wakes the result.
 * The first pass creates objects and components and records which copy belongs to which original.
 * The second copies registered fields, when references can be redirected to any counterpart.
 * Instantiate builds the copy in the asset store, runs OnAfterLoad, moves it to its parent or the
 * active scene and sets its pose, all with awakening suspended. Only then does it activate the
 * tree.
 */
#include "engine/object/ObjectCopier.h"

#include <cxxabi.h>
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Keeps awakening suspended for a scope, also when something throws.
class AwakeSuspension {
public:
    explicit AwakeSuspension(Engine& engine) : engine_(engine) { engine_.SuspendAwake(); }
    ~AwakeSuspension() { engine_.ResumeAwake(); }
    AwakeSuspension(const AwakeSuspension&) = delete;
    AwakeSuspension& operator=(const AwakeSuspension&) = delete;

private:
    Engine& engine_;
};

// Demangles the type name for logs. __cxa_demangle returns a malloc'd buffer, hence the std::free
// deleter; if it fails, the raw type name is used.
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Links an original object or component to its copy. Ordering by the original's address lets
// CopyFields find counterparts by binary search.
struct Counterpart {
    const Object* original;
    Object* copy;
    bool operator<(const Counterpart& other) const { return original < other.original; }
};

// Field copying put off until the whole tree exists, since a field may refer to an object that is
// created later.
struct FieldJob {
    const Component* original;
    Component* copy;
    const ComponentType* type;
};

// The state of one copy run. CopyObject must finish for the whole tree before CopyFields is
// called, because only then is pairs_ complete.
class TreeCopy {
public:
    explicit TreeCopy(ObjectCopier::Result& result) : result_(result) {}

    SceneObject* CopyObject(const SceneObject& o, SceneObject* parent) {
        // Only the root of a copy can have no parent here; the recursion below passes the new
        // object as parent for its children.
        SceneObject* copy = parent ? SceneObject::Create(o.name(), parent) : SceneObject::CreateAsset(o.name());
        copy->SetTag(o.tag());
        copy->SetLayer(o.layer());
        if (!o.activeSelf()) copy->SetActive(false);
        pairs_.push_back({&o, copy});

        const Transform* ot = o.transform();
        if (typeid(*ot) != typeid(Transform)) {
            // A specialised transform (a UI rect): made by its type, it replaces the plain one.
            if (auto made = MakeComponent(*ot, o)) copy->AddComponent(std::move(made));
        }
        // Fetched after the step above, because adding a specialised transform replaces the one
        // the object was created with.
        Transform* ct = copy->transform();
        ct->SetLocalPosition(ot->localPosition());
        ct->SetLocalRotation(ot->localRotation());
        ct->SetLocalScale(ot->localScale());
        Pair(ot, ct);

        const auto& comps = o.components();
        // Starts at 1 because the transform in slot 0 has already been copied and paired above.
        for (std::size_t i = 1; i < comps.size(); ++i) {
            const Component* c = comps[i].get();
            if (c->IsDestroying()) continue;
            auto made = MakeComponent(*c, o);
            // Without a registered type the component gets no pair, so references to it in copied
            // fields keep pointing at the original.
            if (!made) continue;
            Component* cc = copy->AddComponent(std::move(made));
            if (!c->enabled()) cc->SetEnabled(false);
            Pair(c, cc);
        }
        for (auto& child : o.children())
            if (!child->IsDestroying()) CopyObject(*child, copy);
        return copy;
    }

    void CopyFields() {
        // lower_bound below needs the pairs sorted by original address; nothing may be added to
        // them after this.
        std::sort(pairs_.begin(), pairs_.end());
        // Gives the counterpart inside the copy, or the original itself when it lies outside the
        // copied tree.
        const ObjectRemap remap = [this](const Object* original) -> const Object* {
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), Counterpart{original, nullptr});
            return it != pairs_.end() && it->original == original ? it->copy : original;
        };
        for (const FieldJob& job : jobs_)
            for (const FieldInfo* f : FieldsOf(job.type)) f->copy(*job.original, *job.copy, remap);
    }

private:
    std::unique_ptr<Component> MakeComponent(const Component& c, const SceneObject& owner) {
        const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(c)));
        if (!type || !type->create) {
            Log::Error("Instantiate: component " + ReadableTypeName(typeid(c)) + " of \"" + owner.name() +
                           "\" can't be copied: its type is not registered; the copy goes on without it",
                       &owner);
            return nullptr;
        }
        return type->create();
    }

    void Pair(const Component* original, Component* copy) {
        pairs_.push_back({original, copy});
        result_.components.push_back(copy);
        // Looks up the copy's type, not the original's. If a specialised transform couldn't be
        // made, the copy has a plain Transform, and only fields that type has may be written.
        const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*copy)));
        if (type && !FieldsOf(type).empty()) jobs_.push_back({original, copy, type});
    }

    // Field lists by type, gathered once per copy (bases first).
    const std::vector<const FieldInfo*>& FieldsOf(const ComponentType* type) {
        // A linear search over the types met so far. The returned reference is good only until
        // another type is added, since growing the vector moves its entries.
        for (auto& [t, fields] : fieldCache_)
            if (t == type) return fields;
        fieldCache_.emplace_back(type, TypeRegistry::AllFields(*type));
        return fieldCache_.back().second;
    }

    ObjectCopier::Result& result_;
    std::vector<Counterpart> pairs_;
    std::vector<FieldJob> jobs_;
    std::vector<std::pair<const ComponentType*, std::vector<const FieldInfo*>>> fieldCache_;
};

// Finds the local scale that gives a world scale under a parent, axis by axis. World (2, 3, 4)
// under parent (2, 0, 4) gives (1, 3, 1): a zero parent axis can't be divided by, so the world
// value stays.
glm::vec3 DivideScale(const glm::vec3& world, const glm::vec3& parent) {
    glm::vec3 local = world;
    for (int i = 0; i < 3; ++i)
        if (parent[i] != 0.0f) local[i] = world[i] / parent[i];
    return local;
}

// Copies, names, runs OnAfterLoad and places the copy; the caller wakes it.
SceneObject* BuildClone(const SceneObject& original, SceneObject* parent) {
    // Built without a parent, so it starts in the asset store; the steps below move it to its
    // final place.
    ObjectCopier::Result r = ObjectCopier::CopyTree(original, nullptr);
    if (!r.root) return nullptr;
    Handle<SceneObject> root(r.root);
    r.root->SetName(original.name() + std::string(ObjectCopier::kCloneSuffix));
    // Held as handles because one component's OnAfterLoad may destroy others, or the whole copy.
    // Each is looked up again just before its call, and the root once more after the loop.
    std::vector<Handle<Component>> comps(r.components.begin(), r.components.end());
    for (auto& h : comps)
        if (Component* c = h.Get()) Component::Guard("OnAfterLoad", c, [c] { c->OnAfterLoad(); });
    SceneObject* copy = root.Get();
    if (!copy) return nullptr;
    if (parent) {
        // A UI rect keeps its anchored position (not its raw local position) under the new parent.
        Transform* transform = copy->transform();
        const glm::vec3 placement = transform->placementToKeep();
        copy->SetParent(parent, false);
        transform->RestorePlacement(placement);
    } else if (Scene* scene = Engine::Get()->scenes().GetActiveScene()) {
        copy->MoveToScene(*scene);
    } else {
        Log::Error("Instantiate: no active scene; the copy of \"" + original.name() + "\" stays in the asset store");
    }
    return copy;
}

// Awake may destroy the copy; the caller then gets null.
SceneObject* Wake(SceneObject* copy) {
    if (!copy) return nullptr;
    Handle<SceneObject> h(copy);
    copy->ActivateTree();
    return h.Get();
}

// Shared precondition check of both Instantiate overloads: null, with an error logged, when there
// is no original or no running engine.
Engine* EngineFor(const SceneObject* original) {
    if (!original) {
        Log::Error("Instantiate: the original is null");
        return nullptr;
    }
    Engine* engine = Engine::Get();
    if (!engine) Log::Error("Instantiate: no engine is running");
    return engine;
}

}  // namespace

ObjectCopier::Result ObjectCopier::CopyTree(const SceneObject& original, SceneObject* parent) {
    Result result;
    Engine* engine = Engine::Get();
    if (!engine) {
        Log::Error("CopyTree: no engine is running");
        return result;
    }
    // Declared outside the try block, so awakening is still suspended while the catch block
    // destroys a failed copy.
    AwakeSuspension suspended(*engine);
    Handle<SceneObject> root;
    try {
        TreeCopy copy(result);
        result.root = copy.CopyObject(original, parent);
        root = result.root;
        copy.CopyFields();
    } catch (const std::exception& e) {
        Log::Exception("copy of \"" + original.name() + "\" failed: " + e.what(), &original);
        if (root) SceneObject::DestroyImmediate(root.Get());
        result = Result{};
    }
    return result;
}

SceneObject* ObjectCopier::Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays) {
    Engine* engine = EngineFor(original);
    if (!engine) return nullptr;
    const Transform* t = original->transform();
    // The world pose is read before BuildClone, so an OnAfterLoad hook that moves the original
    // can't change where the copy goes.
    const glm::vec3 position = t->position();
    const glm::quat rotation = t->rotation();
    const glm::vec3 scale = t->lossyScale();
    SceneObject* copy = nullptr;
    {
        // This block ends before Wake, so the suspension is released once the copy is fully placed
        // and its Awake sees the final pose. CopyTree opens a second suspension inside this one.
        AwakeSuspension suspended(*engine);
        copy = BuildClone(*original, parent);
        // With a parent and no worldPositionStays, the local pose copied from the original is
        // kept.
        if (copy && (!parent || worldPositionStays)) {
            Transform* ct = copy->transform();
            ct->SetPosition(position);
            ct->SetRotation(rotation);
            // SetLocalScale takes a local value, so the parent's scale is divided out: world scale
            // 6 under a parent scaled by 2 becomes local 3.
            ct->SetLocalScale(parent ? DivideScale(scale, parent->transform()->lossyScale()) : scale);
        }
    }
    return Wake(copy);
}

SceneObject* ObjectCopier::Instantiate(const SceneObject* original, const glm::vec3& position,
                                       const glm::quat& rotation, SceneObject* parent) {
    Engine* engine = EngineFor(original);
    if (!engine) return nullptr;
    SceneObject* copy = nullptr;
    {
        AwakeSuspension suspended(*engine);
        copy = BuildClone(*original, parent);
        if (copy) {
            // Position and rotation are world values, set after parenting. Scale isn't touched, so
            // the copy keeps the original's local scale.
            copy->transform()->SetPosition(position);
            copy->transform()->SetRotation(rotation);
        }
    }
    return Wake(copy);
}

}  // namespace engine
