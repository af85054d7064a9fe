/*
 * Lends out effect objects and takes them back, keeping one pool per template id in dictPools.
 * CreateGameObject tries the pool first and falls back to a fresh copy; PutInPools stores and
 * deactivates what comes back. Both sides must use the same key, the template's instance id, or a
 * returned object is not found again.
 */
#include "core/CEffectPools.h"

#include <string>

#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace {

const bool registered = engine::TypeRegistry::Register<CEffectPools>("CEffectPools")
                            .Field("_isOpen", &CEffectPools::_isOpen)
                            .Field("showNumber", &CEffectPools::showNumber)
                            .Done();

}  // namespace

bool CEffectPools::PoolsOpen() {
    const CEffectPools* pools = Instance();
    return pools && pools->_isOpen;
}

// If a second such component starts, it takes over as the instance.
void CEffectPools::Start() { _instance = this; }

engine::SceneObject* CEffectPools::CreateGameObject(const engine::SceneObject* obj, const glm::vec3& pos,
                                                    const glm::quat& qua) {
    if (!obj) {
        engine::Log::Error("CEffectPools.CreateGameObject: no template");
        return nullptr;
    }
    if (_isOpen) {
        if (engine::Transform* pooled = GetTransFormFromPools(obj->GetInstanceID())) {
            pooled->SetPosition(pos);
            pooled->SetRotation(qua);
            pooled->gameObject()->SetActive(true);
            return pooled->gameObject();
        }
    }
    return engine::SceneObject::Instantiate(obj, pos, qua);
}

engine::SceneObject* CEffectPools::CreateGameObject(const engine::SceneObject* obj) {
    // glm::quat takes w first, so this is the identity rotation.
    return CreateGameObject(obj, glm::vec3(1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::Transform* CEffectPools::GetTransFormFromPools(int GID) {
    auto it = dictPools.find(GID);
    return it == dictPools.end() ? nullptr : it->second.getOne();
}

void CEffectPools::PutInPools(int GID, engine::Transform* tf) {
    if (!tf) {
        engine::Log::Error("CEffectPools.PutInPools: no object for pool " + std::to_string(GID));
        return;
    }
    if (_isOpen) {
        // The first return under a key makes its pool; later returns find that pool and leave it
        // in place.
        dictPools.try_emplace(GID, GID).first->second.PutOne(tf);
        tf->gameObject()->SetActive(false);
    } else {
        engine::SceneObject::Destroy(tf->gameObject());
    }
    idleTime = engine::Time::time();
    if (showNumber) {
        // Each return restarts the count, so only the newest Recount goes on waiting.
        StopRoutine(recount_);
        recount_ = StartRoutine(Recount(), "Recount");
    }
}

void CEffectPools::InitPools() { dictPools.clear(); }

engine::Routine CEffectPools::Recount() {
    // Counted once handing back has been quiet for a second.
    while (true) {
        co_await engine::WaitForSeconds{0.5f};
        // Each return moves idleTime forward, so the total is taken at the first half-second check
        // that falls more than one second after the last one.
        if (engine::Time::time() - idleTime > 1.0f) {
            int total = 0;
            for (const auto& [gid, pool] : dictPools) total += pool.size();
            _allNumber = total;
            co_return;
        }
    }
}
