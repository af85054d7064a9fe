#pragma once

#include <map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/CObjectPool.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

// Pools of inactive effect and sound objects, keyed by the instance id of the template they were
// made from, for the scene that holds this component. Objects hand themselves back through small
// self-ending components (AutoDestroy and the others). Closed pools destroy what is handed back
// and always make new copies; a scene without this component cannot pool.
class CEffectPools : public engine::Component {
public:
    // Set when the component starts; null before that and once it is destroyed.
    static CEffectPools* Instance() { return _instance.Get(); }
    // Whether objects handed back are pooled: a running, open pool service.
    static bool PoolsOpen();

    bool isOpen() const { return _isOpen; }
    int allNumber() const { return _allNumber; }

    // The oldest pooled object of the template, placed and active; else (closed pools, empty
    // pool, or the pooled object was destroyed meanwhile) a new copy of the template there.
    engine::SceneObject* CreateGameObject(const engine::SceneObject* obj, const glm::vec3& pos,
                                          const glm::quat& qua);
    // The same at (1, 1, 1), without rotation.
    engine::SceneObject* CreateGameObject(const engine::SceneObject* obj);
    // The oldest pooled object of the key, taken out of its pool; null when there is none.
    engine::Transform* GetTransFormFromPools(int GID);
    // Open: kept (inactive, where it is in the hierarchy) in the key's pool. Closed: destroyed.
    // The same object handed back twice is held twice.
    void PutInPools(int GID, engine::Transform* tf);
    // Forgets every pooled object (they are not destroyed).
    void InitPools();

    void Start() override;

    // Scene editor.
    bool _isOpen = true;
    bool showNumber = false;

    std::map<int, CObjectPool> dictPools;
    // Inactive objects over all pools; recounted only while showNumber is on.
    int _allNumber = 0;
    // Game time when an object was last handed back.
    float idleTime = 0.0f;

private:
    engine::Routine Recount();

    engine::RoutineHandle recount_;
    static inline engine::Handle<CEffectPools> _instance;
};
