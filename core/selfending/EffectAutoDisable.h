#pragma once

#include <vector>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

// Switches its object off once none of the listed particle systems is alive, or after its time
// limit, counted from each enabling. An empty list switches it off at the first check.
class EffectAutoDisable : public engine::Component {
public:
    float deleteTime = 0.0f;
    float maxDelayTime = 10.0f;
    float autoDestructCheckInterval = 0.1f;
    bool checkPar = true;
    std::vector<engine::Handle<engine::ParticleSystem>> pars;

    void OnEnable() override;
    // Sets the limit delayTime from now and, one check later, switches the object off only if
    // that time has not passed yet.
    void StartCheckObj(float delayTime);

private:
    engine::Routine Check();
    engine::Routine CheckOnce();
    bool AnyAlive() const;
};
