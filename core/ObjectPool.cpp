/*
 * Reuses scene copies instead of creating one for each request. TakeOut searches the list under
 * the template's instance id for a live, inactive copy and activates it; failing that, it
 * instantiates the registered template and records the new copy. PutIn works back from the copy's
 * name to the same list, checks that the copy is in it, and parks it inactive under the pool
 * object. The active flag is the only mark of being idle, so a copy deactivated without PutIn can
 * be handed out again as well.
 */
#include "core/ObjectPool.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/ColorDebug.h"
#include "core/PrefabContainer.h"
#include "core/Util.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace {

const bool registered = engine::TypeRegistry::Register<ObjectPool>("ObjectPool").Done();

// The engine names every copy "<template>(Clone)".
constexpr std::string_view kCloneSuffix = "(Clone)";

// Alive, and no destroy asked for it or an ancestor.
bool Exists(const engine::SceneObject* object) {
    for (const engine::SceneObject* o = object; o; o = o->parent())
        if (o->IsDestroying()) return false;
    return object != nullptr;
}

}  // namespace

engine::SceneObject* ObjectPool::TakeOut(const engine::SceneObject* prefab) {
    // Cleared before the early returns, so a failed call leaves it false, while _tempObj still
    // holds the earlier copy.
    _hasExtra = false;
    if (!prefab) {
        engine::Log::Error("ObjectPool.TakeOut: no template");
        return nullptr;
    }
    const int key = prefab->GetInstanceID();

    if (auto it = _objectPoolDic.find(key); it != _objectPoolDic.end()) {
        _curPoolList = &it->second;
        for (const auto& entry : it->second) {
            engine::SceneObject* copy = entry.Get();
            // Looks at the copy's own flag, so one in use under an inactive parent is not handed
            // out twice.
            if (!Exists(copy) || copy->activeSelf()) continue;
            copy->SetActive(true);
            _tempObj = copy;
            _hasExtra = true;
            return copy;
        }
    }

    const PrefabContainer* container = PrefabContainer::Instance();
    const engine::SceneObject* registeredPrefab = nullptr;
    if (container) {
        for (const auto& [type, candidate] : container->_prefabDic) {
            if (const engine::SceneObject* p = candidate.Get(); p && p->GetInstanceID() == key) {
                registeredPrefab = p;
                break;
            }
        }
    }
    if (!registeredPrefab) {
        // Its copies could never be told apart on the way back, so the pool makes none.
        engine::Log::Error("ObjectPool.TakeOut: " + prefab->name() + " is not a registered template");
        return nullptr;
    }
    engine::SceneObject* copy = engine::SceneObject::Instantiate(registeredPrefab, gameObject());
    if (!copy->activeSelf()) copy->SetActive(true);
    _tempObj = copy;
    // Creates the list on a template's first copy. std::map does not move its elements, so
    // _curPoolList stays valid when lists for other templates are added.
    CopyList& list = _objectPoolDic[key];
    list.emplace_back(copy);
    _curPoolList = &list;
    return copy;
}

void ObjectPool::PutIn(engine::SceneObject* copy) {
    if (!copy) {
        engine::Log::Error("ObjectPool.PutIn: no object");
        return;
    }
    const std::string& name = copy->name();
    int key = 0;
    if (name.size() >= kCloneSuffix.size() && name.ends_with(kCloneSuffix)) {
        const std::string_view templateName(name.data(), name.size() - kCloneSuffix.size());
        if (const PrefabContainer* container = PrefabContainer::Instance()) {
            for (const auto& [type, candidate] : container->_prefabDic) {
                if (const engine::SceneObject* p = candidate.Get(); p && p->name() == templateName) {
                    key = p->GetInstanceID();
                    break;
                }
            }
        }
    }
    // The name alone proves nothing: an object instantiated elsewhere from the same template is
    // also called "<template>(Clone)". Only a handle found in the list shows that the pool made
    // this copy.
    auto it = _objectPoolDic.find(key);
    const bool ours = it != _objectPoolDic.end() &&
                      std::find(it->second.begin(), it->second.end(), engine::Handle<engine::SceneObject>(copy)) !=
                          it->second.end();
    if (!ours) {
        ColorDebug::LogByRed("放入对象池失败——" + name);
        return;
    }
    copy->SetParent(gameObject());
    // From here on the next TakeOut may hand this copy to someone else, so the caller must stop
    // using it.
    copy->SetActive(false);
}

void ObjectPool::Start() {
    // Only what the scene left here: copies handed out before this first frame are in use.
    for (engine::Transform* child : Util::GetFirstChild(transform())) {
        engine::SceneObject* object = child->gameObject();
        if (!Made(object)) engine::SceneObject::Destroy(object);
    }
}

// Searches every list by handle, so the answer depends neither on the object's name nor on its
// template still being registered.
bool ObjectPool::Made(const engine::SceneObject* object) const {
    const engine::Handle<engine::SceneObject> handle(object);
    for (const auto& [key, list] : _objectPoolDic)
        if (std::find(list.begin(), list.end(), handle) != list.end()) return true;
    return false;
}
