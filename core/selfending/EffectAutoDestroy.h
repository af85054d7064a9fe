#pragma once

#include <vector>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

// Ends an effect once its particle systems have died, its time limit has passed or its object
// was switched off: back to the effect pools when it pools and they are open (the component
// then removes itself; whoever takes the object out adds a new one), else the object is
// destroyed. It hands the object back once.
class EffectAutoDestroy : public engine::Component {
public:
    // The pool key: the instance id of the template, filled by whoever makes the object.
    int ResGID = 0;
    bool PutInPools = false;
    // Game time at which the limit is reached.
    float deleteTime = 0.0f;
    float maxDelayTime = 3.0f;
    // Fixed when the component starts.
    bool poolIsOpen = false;
    float autoDestructCheckInterval = 0.1f;
    bool checkPar = true;
    bool inPoolFinish = false;
    // The particle systems active on the object and its children when it started.
    std::vector<engine::Handle<engine::ParticleSystem>> pars;

    void Start() override;
    void OnDisable() override;

private:
    engine::Routine Check();
    void Finish();
};
