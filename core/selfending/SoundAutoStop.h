#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// Watches a non-looping source and stops and switches it off once it has stopped playing or its
// time limit passed; the object stays. It only reacts once InitAutoStopSound has given it a
// source.
class SoundAutoStop : public engine::Component {
public:
    int ResGID = 0;
    float deleteTime = 0.0f;
    float maxDelayTime = 3.0f;
    float autoDestructCheckInterval = 0.5f;
    engine::Handle<engine::AudioSource> sound;
    bool started = false;

    // Watches asound with the limit maxtime from now.
    void InitAutoStopSound(engine::AudioSource* asound, float maxtime);
    engine::AudioSource* audioSound() const { return sound.Get(); }
    bool isPlaying() const;
    // Switches the source on and renews the limit; then, unless mustPlay, leaves a playing
    // source alone, else plays it from the start and watches it.
    void PlaySound(bool mustPlay);
    // Stops an enabled source and switches it off.
    void StopSound();

    void OnEnable() override;

private:
    void StartWatching();
    engine::Routine Check();
};
