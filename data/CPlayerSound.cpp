/*
 * Plays one-shot sounds by name and passes vibration requests to the device. playSound takes a
 * copy of the template from the pools, or instantiates one when there are none, sets up its source
 * and adds a SoundAutoDestroy, which later disposes of the copy.
 */
#include "data/CPlayerSound.h"

#include <string>

#include "core/CEffectPools.h"
#include "core/Fun.h"
#include "core/selfending/SoundAutoDestroy.h"
#include "data/ConfigLoaderPort.h"
#include "data/DeviceUtil.h"
#include "data/GameRootPort.h"
#include "data/Port.h"
#include "data/SoundManagerPort.h"
#include "data/UserData.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CPlayerSound>("CPlayerSound").Done();
}

void CPlayerSound::playSound(std::string_view name, float pitch) {
    const engine::Handle<engine::SceneObject> found = Port<ConfigLoaderPort>::Get().SoundTemplate(name);
    const engine::SceneObject* original = found.Get();
    if (!original) {
        Fun::LogWarning("CPlayerSound: no sound template \"" + std::string(name) + "\"; nothing plays");
        return;
    }
    CEffectPools* pools = CEffectPools::Instance();
    engine::SceneObject* sound =
        pools ? pools->CreateGameObject(original) : engine::SceneObject::Instantiate(original);
    if (!sound) return;
    if (engine::SceneObject* container = Port<GameRootPort>::Get().SoundContainer())
        sound->transform()->SetParent(container->transform());
    auto* source = sound->GetComponent<engine::AudioSource>();
    if (!source) {
        Fun::LogError("CPlayerSound: the sound template \"" + std::string(name) + "\" has no audio source");
        // No SoundAutoDestroy is attached yet, so the copy has to be destroyed here or it would
        // stay behind.
        engine::SceneObject::Destroy(sound);
        return;
    }
    source->SetPlayOnAwake(false);
    // Into the mixer control's sound-effects group, so the effects volume reaches it.
    Port<SoundManagerPort>::Get().SetEffectSoundMixer(*source);
    // A clip given to the template in code, not in its content, is not copied: take it over.
    if (!source->clip())
        if (const auto* own = original->GetComponent<engine::AudioSource>()) source->SetClip(own->clip());
    // Back to the pool of its template once it has played.
    auto* ender = sound->AddComponent<SoundAutoDestroy>();
    ender->PutInPools = true;
    // The id is the template's, not the copy's, so that copies of one template go back under the
    // same key.
    ender->ResGID = original->GetInstanceID();
    source->SetPitch(pitch);
    // Played in the same call that adds the ender, whose check would otherwise find a silent
    // source and end the sound.
    source->Play();
}

void CPlayerSound::vibrate(int ms) {
    // Needs a player state whose vibration setting is 1; otherwise the request is dropped.
    if (UserData::inst() && UserData::inst()->setupVibrate() == 1) DeviceUtil::inst().Vibrator(ms);
}
