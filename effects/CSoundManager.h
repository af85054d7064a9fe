#pragma once

#include <memory>
#include <string>

#include "data/SoundManagerPort.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/Component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

// The three audio mixers' volumes (master, music, sound) as linear factors written in decibels
// to their exposed parameters, and the three groups sources are routed into. The first one
// created registers itself (as the sound-mixer port, so it reads as absent once destroyed) and
// the sound players route their sources through it.
class CSoundManager : public engine::Component, public SoundManagerPort {
public:
    static constexpr float kSilentDb = -80.0f;
    // addSoundMixer's kinds.
    static constexpr int kEffectType = 20;
    static constexpr int kSceneSoundType = 11;
    static constexpr int kSceneMusicType = 10;

    bool WantsFrameHooks() const override { return false; }

    std::shared_ptr<engine::AudioMixer> mainMixer;
    std::shared_ptr<engine::AudioMixer> musicMixer;
    std::shared_ptr<engine::AudioMixer> soundMixer;
    // The groups, found at creation by these names in the music and sound mixers.
    std::string backgroundMusicGroup = "BackgroundMusic";
    std::string backgroundSoundEffectsGroup = "BackgroundSoundEffects";
    std::string soundeffectGroup = "SoundEffect";
    std::shared_ptr<engine::AudioMixerGroup> backgroundMusic;
    std::shared_ptr<engine::AudioMixerGroup> backgroundSoundEffects;
    std::shared_ptr<engine::AudioMixerGroup> soundeffect;
    float mainVol = 0.0f;
    float musicVol = 1.0f;
    float soundVol = 1.0f;

    // Registers itself when none is registered, then writes the three volumes.
    void Awake() override;
    void OnDestroy() override;

    // The registered instance; null when none is, or it was destroyed.
    static CSoundManager* Instance();

    // Linear 0..1 to decibels: below 0 is -80, else min(v, 1) x 80 - 80.
    static float getValue(float v);
    static void setValue(engine::AudioMixer* audioMix, const std::string& parm, float value);

    void openVol();
    void closeVol();
    void openMusicVol();
    void closeMusicVol();
    void openSoundVol();
    void closeSoundVol();
    // The current volume field in decibels to the mixer's own volume parameter.
    void setmainVol();
    void setmusicVol();
    void setsoundVol();

    // Every active audio source in the scene object and below into the background sounds.
    void checkSceneSound(engine::SceneObject* scene);
    void SetSceneSoundMixer(engine::AudioSource& one);
    void SetSceneMusicMixer(engine::AudioSource& one);
    void SetEffectSoundMixer(engine::AudioSource& one) override;
    void SetUISoundMixer(engine::AudioSource& one);
    // 20 effects, 11 background sounds, 10 background music; any other kind changes nothing.
    void addSoundMixer(int type, engine::AudioSource& one);
};
