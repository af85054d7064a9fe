/*
 * Ends an effect once its particles have died or its time limit has passed. Start collects the
 * particle systems and runs Check, which polls them at intervals; Check and OnDisable both lead to
 * Finish, which pools or destroys the object.
 */
#include "core/selfending/EffectAutoDestroy.h"

#include "core/CEffectPools.h"
#include "core/LMonoSingleton.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {

const bool registered = engine::TypeRegistry::Register<EffectAutoDestroy>("EffectAutoDestroy")
                            .Field("ResGID", &EffectAutoDestroy::ResGID)
                            .Field("PutInPools", &EffectAutoDestroy::PutInPools)
                            .Field("maxDelayTime", &EffectAutoDestroy::maxDelayTime)
                            .Field("autoDestructCheckInterval", &EffectAutoDestroy::autoDestructCheckInterval)
                            .Field("checkPar", &EffectAutoDestroy::checkPar)
                            .Done();

}  // namespace

void EffectAutoDestroy::Start() {
    inPoolFinish = false;
    pars.clear();
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
        pars.emplace_back(ps);
    deleteTime = engine::Time::time() + maxDelayTime;
    // Decided once here; Check and Finish rely on this answer for the whole run.
    poolIsOpen = PutInPools && CEffectPools::PoolsOpen();
    StartRoutine(Check(), "Check");
}

void EffectAutoDestroy::OnDisable() {
    // Switched off by anything counts as done; not on the way to destruction.
    if (started() && lmono::IsLive(this)) Finish();
}

engine::Routine EffectAutoDestroy::Check() {
    while (true) {
        co_await engine::WaitForSeconds{autoDestructCheckInterval};
        // Tested only after a wait, so the end can come up to about one interval late: a limit of
        // 5 s checked every 2 s ends near 6 s.
        if (engine::Time::time() > deleteTime) break;
        if (!checkPar) continue;
        bool alive = false;
        for (const auto& handle : pars) {
            engine::ParticleSystem* ps = handle.Get();
            if (!ps || ps->IsDestroying()) continue;
            if (ps->IsAlive()) {
                alive = true;
                break;
            }
            // Without a pool, finished systems go early; a pooled effect keeps them.
            if (!poolIsOpen) engine::SceneObject::DestroyImmediate(ps);
        }
        // With no particle systems at all, this ends the effect at the first check.
        if (!alive) break;
    }
    Finish();
}

void EffectAutoDestroy::Finish() {
    if (!poolIsOpen) {
        engine::SceneObject::Destroy(gameObject());
        return;
    }
    if (inPoolFinish) return;
    // Set before pooling, so if that switches the object off, the call from OnDisable stops at the
    // test above.
    inPoolFinish = true;
    if (CEffectPools* pools = CEffectPools::Instance()) {
        pools->PutInPools(ResGID, transform());
    } else {
        engine::SceneObject::Destroy(gameObject());  // the pool service went away meanwhile
        return;
    }
    // Removes only this component; the object itself now belongs to the pool.
    engine::SceneObject::Destroy(this);
}
