/*
 * Keeps two lists of callbacks on a component and runs them in the order added, from OnDisable and
 * OnDestroy. Of finds or adds the component on an object, and the two Add methods append to its
 * lists, ignoring empty callbacks. A run does not clear its list, so disable callbacks run again
 * at each later disable.
 */
#include "core/ObservableLife.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ObservableLife>("ObservableLife").Done();
}

void ObservableLife::AddDisableCallback(std::function<void()> callback) {
    if (callback) onDisable_.push_back(std::move(callback));
}

void ObservableLife::AddDestroyCallback(std::function<void()> callback) {
    if (callback) onDestroy_.push_back(std::move(callback));
}

ObservableLife* ObservableLife::Of(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* life = object->GetComponent<ObservableLife>()) return life;
    return object->AddComponent<ObservableLife>();
}

void ObservableLife::OnDisable() { RunAll(onDisable_, "ObservableLife disable callback", this); }

void ObservableLife::OnDestroy() { RunAll(onDestroy_, "ObservableLife destroy callback", this); }

// Static and working on locals once the copy is made, so it does not depend on the component
// outliving a callback.
void ObservableLife::RunAll(std::vector<std::function<void()>>& callbacks, const char* what, const Object* context) {
    // A copy, and the context re-checked each time: a callback may add another or end this object.
    const auto current = callbacks;
    const engine::Handle<Object> self(context);
    for (const auto& callback : current) Guard(what, self.Get(), callback);
}
