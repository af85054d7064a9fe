#include "simulation/AudioManager.h"

#include "data/RuleHooks.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<AudioManager>("AudioManager").Done();
}

void AudioManager::PlayAudioClip(const std::string& name, bool loop, float) {
    playingEffect = name;
    playingLoop = loop;
}

void AudioManager::StopAudioClip() {
    playingEffect.clear();
    playingLoop = false;
}

void AudioManager::Vibrator(int milliseconds) {
    if (_isVibration) RuleHooks::Get().vibrate(milliseconds);
}
