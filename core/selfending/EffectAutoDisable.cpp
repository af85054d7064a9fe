/*
 * Polls on a timer for the end of an effect and switches its object off, so that it can be enabled
 * again. Each enabling sets the deadline and starts a looping check, which ends past the deadline
 * or, with checkPar set, once no listed system lives. StartCheckObj overwrites that same deadline
 * and adds a single check beside the loop.
 */
#include "core/selfending/EffectAutoDisable.h"

#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {

const bool registered = engine::TypeRegistry::Register<EffectAutoDisable>("EffectAutoDisable")
                            .Field("maxDelayTime", &EffectAutoDisable::maxDelayTime)
                            .Field("autoDestructCheckInterval", &EffectAutoDisable::autoDestructCheckInterval)
                            .Field("checkPar", &EffectAutoDisable::checkPar)
                            .Field("pars", &EffectAutoDisable::pars)
                            .Message("StartCheckObj", &EffectAutoDisable::StartCheckObj)
                            .Done();

}  // namespace

void EffectAutoDisable::OnEnable() {
    deleteTime = engine::Time::time() + maxDelayTime;
    StartRoutine(Check(), "Check");
}

void EffectAutoDisable::StartCheckObj(float delayTime) {
    deleteTime = engine::Time::time() + delayTime;
    StartRoutine(CheckOnce(), "CheckOnce");
}

engine::Routine EffectAutoDisable::Check() {
    while (true) {
        co_await engine::WaitForSeconds{autoDestructCheckInterval};
        if (engine::Time::time() > deleteTime || (checkPar && !AnyAlive())) break;
    }
    gameObject()->SetActive(false);
}

engine::Routine EffectAutoDisable::CheckOnce() {
    co_await engine::WaitForSeconds{autoDestructCheckInterval};
    // If delayTime was shorter than the check interval, the deadline has passed by now and this
    // routine leaves the object on.
    if (engine::Time::time() <= deleteTime) gameObject()->SetActive(false);
}

bool EffectAutoDisable::AnyAlive() const {
    // A handle that no longer yields a system counts as dead.
    for (const auto& handle : pars)
        if (const engine::ParticleSystem* ps = handle.Get(); ps && ps->IsAlive()) return true;
    return false;
}
