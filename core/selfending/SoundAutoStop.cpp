/*
 * Keeps one polling check on a reusable sound source and switches the source off when it falls
 * silent or passes its deadline. InitAutoStopSound must come first, as it supplies the source;
 * PlaySound then renews the deadline and restarts the watch, and OnEnable resumes the watch
 * without renewing it.
 */
#include "core/selfending/SoundAutoStop.h"

#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"

namespace {

const bool registered = engine::TypeRegistry::Register<SoundAutoStop>("SoundAutoStop")
                            .Field("maxDelayTime", &SoundAutoStop::maxDelayTime)
                            .Field("autoDestructCheckInterval", &SoundAutoStop::autoDestructCheckInterval)
                            .Message("PlaySound", &SoundAutoStop::PlaySound)
                            .Message("StopSound", &SoundAutoStop::StopSound)
                            .Done();

}  // namespace

void SoundAutoStop::InitAutoStopSound(engine::AudioSource* asound, float maxtime) {
    sound = asound;
    deleteTime = engine::Time::time() + maxtime;
    StartWatching();
    started = true;
}

bool SoundAutoStop::isPlaying() const {
    const engine::AudioSource* source = sound.Get();
    return source && source->isPlaying();
}

void SoundAutoStop::PlaySound(bool mustPlay) {
    engine::AudioSource* source = sound.Get();
    if (!source) return;
    if (!source->enabled()) source->SetEnabled(true);
    // Renewed before the early return, so a source left playing also gets the longer time: the
    // running check reads deleteTime afresh on each pass.
    deleteTime = engine::Time::time() + maxDelayTime;
    if (!mustPlay && source->isPlaying()) return;
    source->Play();
    StartWatching();
}

void SoundAutoStop::StopSound() {
    engine::AudioSource* source = sound.Get();
    if (!source || !source->enabled()) return;
    // A check still running sees the silent source at its next pass and ends by itself.
    source->Stop();
    source->SetEnabled(false);
}

void SoundAutoStop::OnEnable() {
    if (started) StartWatching();
}

void SoundAutoStop::StartWatching() {
    const engine::AudioSource* source = sound.Get();
    if (!source || source->loop()) return;
    // Ends the earlier check first, so that repeated plays don't pile up routines on one source.
    StopAllRoutines();
    StartRoutine(Check(), "Check");
}

engine::Routine SoundAutoStop::Check() {
    while (true) {
        co_await engine::WaitForSeconds{autoDestructCheckInterval};
        if (engine::Time::time() > deleteTime || !isPlaying()) break;
    }
    if (engine::AudioSource* source = sound.Get()) {
        source->Stop();
        source->SetEnabled(false);
    }
}
