/*
 * Turns linear volumes into decibels on three mixers and routes audio sources into mixer groups.
 * Awake must run before any routing, because it looks up the groups that the Set...Mixer methods
 * hand out. The volume fields hold the linear state, and every write to a mixer passes through
 * setValue and getValue. Other code reaches the manager through the sound port, which Instance
 * reads back.
 */
#include "effects/CSoundManager.h"

#include <algorithm>

#include "data/Port.h"
#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CSoundManager>("CSoundManager")
                            .Field("mainMixer", &CSoundManager::mainMixer)
                            .Field("musicMixer", &CSoundManager::musicMixer)
                            .Field("soundMixer", &CSoundManager::soundMixer)
                            .Field("backgroundMusicGroup", &CSoundManager::backgroundMusicGroup)
                            .Field("backgroundSoundEffectsGroup", &CSoundManager::backgroundSoundEffectsGroup)
                            .Field("soundeffectGroup", &CSoundManager::soundeffectGroup)
                            .Field("mainVol", &CSoundManager::mainVol)
                            .Field("musicVol", &CSoundManager::musicVol)
                            .Field("soundVol", &CSoundManager::soundVol)
                            .Done();

// Gives null for a missing mixer, and that null is then what sources are routed to.
std::shared_ptr<engine::AudioMixerGroup> GroupOf(const std::shared_ptr<engine::AudioMixer>& mixer,
                                                 const std::string& name) {
    return mixer ? mixer->FindGroup(name) : nullptr;
}

void Route(engine::AudioSource& one, const std::shared_ptr<engine::AudioMixerGroup>& group) {
    one.SetOutputAudioMixerGroup(group);
}
}  // namespace

CSoundManager* CSoundManager::Instance() {
    if (!Port<SoundManagerPort>::Bound()) return nullptr;
    // The port may hold another implementation of the interface; the cast then gives null, as if
    // no manager were registered.
    return dynamic_cast<CSoundManager*>(&Port<SoundManagerPort>::Get());
}

void CSoundManager::Awake() {
    // A second manager does not replace the first, yet it still finds its own groups and writes
    // its own volumes below.
    if (!Instance()) Port<SoundManagerPort>::Bind(*this);
    backgroundMusic = GroupOf(musicMixer, backgroundMusicGroup);
    backgroundSoundEffects = GroupOf(soundMixer, backgroundSoundEffectsGroup);
    soundeffect = GroupOf(soundMixer, soundeffectGroup);
    // The field's default is 0, so unless another value is set beforehand the main mixer starts at
    // -80 dB.
    setValue(mainMixer.get(), "mainVol", mainVol);
    setValue(musicMixer.get(), "musicMasterVol", musicVol);
    setValue(soundMixer.get(), "soundMasterVol", soundVol);
}

void CSoundManager::OnDestroy() { Port<SoundManagerPort>::Unbind(*this); }

float CSoundManager::getValue(float v) {
    if (v < 0.0f) return kSilentDb;
    // The scale is linear in decibels, not logarithmic: 1 gives 0 dB, 0.5 gives -40 dB and 0 gives
    // -80 dB. Values above 1 are capped, so nothing is boosted past 0 dB.
    return std::min(v, 1.0f) * 80.0f - 80.0f;
}

void CSoundManager::setValue(engine::AudioMixer* audioMix, const std::string& parm, float value) {
    // An unassigned mixer is skipped, so the volume field still changes but nothing is written.
    if (audioMix) audioMix->SetFloat(parm, getValue(value));
}

void CSoundManager::openVol() {
    // Opening goes to full volume, not to an earlier level: closeVol overwrites the field with 0
    // and keeps no copy. The music and sound pairs work the same way.
    mainVol = 1.0f;
    setValue(mainMixer.get(), "mainVol", mainVol);
}

void CSoundManager::closeVol() {
    mainVol = 0.0f;
    setValue(mainMixer.get(), "mainVol", mainVol);
}

void CSoundManager::openMusicVol() {
    musicVol = 1.0f;
    setValue(musicMixer.get(), "musicMasterVol", musicVol);
}

void CSoundManager::closeMusicVol() {
    musicVol = 0.0f;
    setValue(musicMixer.get(), "musicMasterVol", musicVol);
}

void CSoundManager::openSoundVol() {
    soundVol = 1.0f;
    setValue(soundMixer.get(), "soundMasterVol", soundVol);
}

void CSoundManager::closeSoundVol() {
    soundVol = 0.0f;
    setValue(soundMixer.get(), "soundMasterVol", soundVol);
}

// A linear factor written as it is would be read as a level in decibels (0.5 dB for half
// volume), to a parameter the mixers do not expose: each goes to its exposed volume in dB.
void CSoundManager::setmainVol() { setValue(mainMixer.get(), "mainVol", mainVol); }
// Needed after assigning musicVol directly, since changing the field alone does not reach the
// mixer.
void CSoundManager::setmusicVol() { setValue(musicMixer.get(), "musicMasterVol", musicVol); }
void CSoundManager::setsoundVol() { setValue(soundMixer.get(), "soundMasterVol", soundVol); }

void CSoundManager::checkSceneSound(engine::SceneObject* scene) {
    if (!scene) return;
    // Sources that are inactive or disabled at this moment keep their group; enabling them later
    // does not route them, so the check has to be run again.
    for (engine::AudioSource* source : scene->GetComponentsInChildren<engine::AudioSource>())
        if (source->isActiveAndEnabled()) SetSceneSoundMixer(*source);
}

void CSoundManager::SetSceneSoundMixer(engine::AudioSource& one) { Route(one, backgroundSoundEffects); }
void CSoundManager::SetSceneMusicMixer(engine::AudioSource& one) { Route(one, backgroundMusic); }
void CSoundManager::SetEffectSoundMixer(engine::AudioSource& one) { Route(one, soundeffect); }
// Interface sounds share the effects group, and that group and the background sounds both come
// from soundMixer, so soundVol governs all of them.
void CSoundManager::SetUISoundMixer(engine::AudioSource& one) { Route(one, soundeffect); }

void CSoundManager::addSoundMixer(int type, engine::AudioSource& one) {
    switch (type) {
        case kEffectType: SetEffectSoundMixer(one); break;
        case kSceneSoundType: SetSceneSoundMixer(one); break;
        case kSceneMusicType: SetSceneMusicMixer(one); break;
        // An unknown kind leaves the source's present group untouched.
        default: break;
    }
}
