#pragma once

#include <map>
#include <vector>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

// The pool of the copies that come and go during play (guests, dishes, staff, the pet, the
// money heap), keyed by the instance id of the template they were copied from. A copy is idle
// while inactive. The pool owns its copies for their whole life: it never destroys one, and a
// copy put back becomes a child of the pool object. Only templates registered in
// PrefabContainer are pooled.
class ObjectPool : public LMonoSingleton<ObjectPool> {
public:
    using CopyList = std::vector<engine::Handle<engine::SceneObject>>;

    // Copies by template instance id, in the order they were made; copies are never removed
    // (dead ones are skipped).
    std::map<int, CopyList> _objectPoolDic;
    // The list the last take-out searched (points into _objectPoolDic).
    CopyList* _curPoolList = nullptr;
    // The last take-out found an idle copy.
    bool _hasExtra = false;
    // The copy the last take-out handed out.
    engine::Handle<engine::SceneObject> _tempObj;

    // An active copy of the template: the first idle one, else a new child of the pool. It keeps
    // the parent and pose it had when put back; the caller places it. Null, with an error, for a
    // template that is not registered in PrefabContainer.
    engine::SceneObject* TakeOut(const engine::SceneObject* prefab);
    // Takes a copy back: under the pool object and inactive. A copy whose template can't be told
    // from its name, or that the pool did not make, stays as it is (red log).
    void PutIn(engine::SceneObject* copy);

    // Clears out whatever the scene left under the pool object.
    void Start() override;

private:
    bool Made(const engine::SceneObject* object) const;
};
