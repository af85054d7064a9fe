#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// Ends a one-shot sound object once its source stops playing or its time limit passes: back to
// the effect pools when it pools and they are open (the component then removes itself), else
// the object is destroyed.
class SoundAutoDestroy : public engine::Component {
public:
    int ResGID = 0;
    bool PutInPools = true;
    float deleteTime = 0.0f;
    float maxDelayTime = 8.0f;
    bool poolIsOpen = false;
    float autoDestructCheckInterval = 0.1f;
    engine::Handle<engine::AudioSource> sound;
    // Set once the component has started; a later enabling starts a new check without
    // renewing the limit.
    bool started = false;

    void Start() override;
    void OnEnable() override;

private:
    engine::Routine Check();
    void Finish();
};
