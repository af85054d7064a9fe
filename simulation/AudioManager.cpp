/*
 * Plays music and named effects through two audio sources and sets volumes on a shared mixer.
 * Awake routes the sources to their mixer groups, and AudioInit later copies the player's stored
 * switches into the fields that the play calls check. The setters change the field and the stored
 * value together, and the music setter also starts or stops its source. Volumes pass through
 * SetMixer, which clamps them, and nothing is set without a mixer.
 */
#include "simulation/AudioManager.h"

#include "core/Fun.h"
#include "data/DeviceUtil.h"
#include "data/UserData.h"
#include "effects/CSoundManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<AudioManager>("AudioManager")
                            .Field("_audioMixer", &AudioManager::_audioMixer)
                            .Field("_bgm", &AudioManager::_bgm)
                            .Field("_audioSource", &AudioManager::_audioSource)
                            .Field("_audioClipDic", &AudioManager::_audioClipDic)
                            .Done();

// The mixer groups the two sources play through, when the mixer has them.
constexpr const char* kMusicGroup = "BgMusic";
constexpr const char* kClipGroup = "Clip";
}  // namespace

void AudioManager::Awake() {
    // The base Awake comes before the mixer check, so it runs even when there is no mixer.
    LMonoSingleton<AudioManager>::Awake();
    if (!_audioMixer) return;
    if (engine::AudioSource* bgm = _bgm.Get())
        if (auto group = _audioMixer->FindGroup(kMusicGroup)) bgm->SetOutputAudioMixerGroup(group);
    // This routing is the starting point; PlayAudioClip may replace it when a CSoundManager is
    // present.
    if (engine::AudioSource* effects = _audioSource.Get())
        if (auto group = EffectsGroup()) effects->SetOutputAudioMixerGroup(group);
}

// Without a player state all three switches fall back to on. The fields are written directly
// instead of through the setters, so loading stores nothing back.
void AudioManager::AudioInit() {
    const UserData* user = UserData::inst().get();
    // Anything but 1 counts as off.
    _isSound = user ? user->setupSound() == 1 : true;
    _isMusic = user ? user->setupMusic() == 1 : true;
    _isVibration = user ? user->setupVibrate() == 1 : true;
    if (engine::AudioSource* bgm = _bgm.Get()) {
        if (_isMusic) bgm->Play();
        else bgm->Stop();
    }
}

// Turning sound off only blocks later PlayAudioClip calls; a clip already playing goes on until
// StopAudioClip or its own end.
void AudioManager::SetSoundState(bool state) {
    _isSound = state;
    if (UserData* user = UserData::inst().get()) user->SetSetupSound(state ? 1 : 0);
}

void AudioManager::SetMusicState(bool state) {
    _isMusic = state;
    if (UserData* user = UserData::inst().get()) user->SetSetupMusic(state ? 1 : 0);
    if (engine::AudioSource* bgm = _bgm.Get()) {
        if (state) bgm->Play();
        else bgm->Stop();
    }
}

void AudioManager::SetVibratorState(bool state) {
    _isVibration = state;
    if (UserData* user = UserData::inst().get()) user->SetSetupVibrate(state ? 1 : 0);
}

// Limits a volume to -80 to 20 dB: -100 gives -80, 5 stays 5 and 30 gives 20. A NaN fails both
// comparisons and so comes out as 20.
float AudioManager::ClampVolume(float value) {
    if (value < kMinVolumeDb) return kMinVolumeDb;
    return value < kMaxVolumeDb ? value : kMaxVolumeDb;
}

void AudioManager::SetMixer(std::string_view parameter, float volume) {
    if (_audioMixer) _audioMixer->SetFloat(parameter, ClampVolume(volume));
}

void AudioManager::PlayAudioClip(const std::string& name, bool isLoop, float volume) {
    if (!_isSound) return;
    const auto* clip = _audioClipDic.Find(name);
    // Covers both an unknown name and a known name whose clip is null.
    if (!clip || !*clip) return;
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    // Set only after the checks above, so a refused play leaves the volume alone. The value
    // belongs to the mixer and stays after the clip ends, until the next call sets it.
    SetMixer(AudioClipKey, volume);
    // With the mixer control in the scene the effects play through its sound-effects group.
    if (CSoundManager* mixers = CSoundManager::Instance()) mixers->SetEffectSoundMixer(*source);
    source->SetClip(*clip);
    source->SetLoop(isLoop);
    source->Play();
}

void AudioManager::StopAudioClip() {
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    // With the clip gone, PlayingClip answers "" and PlayingLoop false.
    source->SetClip(nullptr);
    source->Stop();
}

void AudioManager::Vibrator(int ms) {
    if (_isVibration) DeviceUtil::inst().Vibrator(ms);
}

void AudioManager::SetAudioMaster(float volume) { SetMixer(MasterAudioKey, volume); }

void AudioManager::SetBgMusic(float volume, std::string_view bgName, bool isLoop) {
    // Applied before the name is looked at, so an empty or unknown name still changes the volume
    // while the current music keeps playing.
    SetMixer(BgMusicAudioKey, volume);
    if (bgName.empty()) return;
    const auto* clip = _audioClipDic.Find(std::string(bgName));
    engine::AudioSource* bgm = _bgm.Get();
    if (!clip || !*clip || !bgm) return;
    bgm->SetClip(*clip);
    bgm->SetLoop(isLoop);
    bgm->Play();
}

std::string AudioManager::PlayingClip() const {
    const engine::AudioSource* source = _audioSource.Get();
    if (!source || !source->clip() || !source->isPlaying()) return {};
    return source->clip()->name;
}

// False covers two cases: nothing is playing, or the clip plays just once.
bool AudioManager::PlayingLoop() const {
    const engine::AudioSource* source = _audioSource.Get();
    return source && source->clip() && source->isPlaying() && source->loop();
}

std::shared_ptr<engine::AudioMixerGroup> AudioManager::EffectsGroup() const {
    return _audioMixer ? _audioMixer->FindGroup(kClipGroup) : nullptr;
}

float AudioManager::MixerValue(std::string_view parameter) const {
    // A returned 0 can also be a real setting of 0 dB, so it does not prove the parameter is
    // missing.
    float value = 0.0f;
    if (_audioMixer) _audioMixer->GetFloat(parameter, value);
    return value;
}
