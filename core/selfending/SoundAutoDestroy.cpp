/*
 * Polls a sound's source until it stops, is gone or passes the deadline, then gives the object to
 * the pools or destroys it. Start fixes the source, the deadline and the pooling choice, then
 * launches the check; later enablings launch it again from the same values.
 */
#include "core/selfending/SoundAutoDestroy.h"

#include "core/CEffectPools.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {

const bool registered = engine::TypeRegistry::Register<SoundAutoDestroy>("SoundAutoDestroy")
                            .Field("ResGID", &SoundAutoDestroy::ResGID)
                            .Field("PutInPools", &SoundAutoDestroy::PutInPools)
                            .Field("maxDelayTime", &SoundAutoDestroy::maxDelayTime)
                            .Field("autoDestructCheckInterval", &SoundAutoDestroy::autoDestructCheckInterval)
                            .Done();

}  // namespace

void SoundAutoDestroy::Start() {
    sound = GetComponent<engine::AudioSource>();
    deleteTime = engine::Time::time() + maxDelayTime;
    poolIsOpen = PutInPools && CEffectPools::PoolsOpen();
    StartRoutine(Check(), "Check");
    // Set last: an enabling before Start must not launch a check while the source handle is still
    // empty and the deadline 0.
    started = true;
}

void SoundAutoDestroy::OnEnable() {
    if (started) StartRoutine(Check(), "Check");
}

engine::Routine SoundAutoDestroy::Check() {
    while (true) {
        co_await engine::WaitForSeconds{autoDestructCheckInterval};
        const engine::AudioSource* source = sound.Get();
        if (engine::Time::time() > deleteTime || !source || !source->isPlaying()) break;
    }
    Finish();
}

void SoundAutoDestroy::Finish() {
    CEffectPools* pools = CEffectPools::Instance();
    // The pools may have gone since Start read poolIsOpen, so the instance is tested again here.
    if (poolIsOpen && pools) {
        pools->PutInPools(ResGID, transform());
        engine::SceneObject::Destroy(this);
    } else {
        engine::SceneObject::Destroy(gameObject());
    }
}
