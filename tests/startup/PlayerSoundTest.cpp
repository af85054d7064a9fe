/*
 * Plays sounds through CPlayerSound and follows each copy from the template to its end. SetUp
 * builds the root, the sound container, the loader, the pools and the player, then loads a small
 * bundle with one audible and one silent template. The tests check the copy under the container,
 * its way back into the pool and its reuse, then what happens without a template, an audio source,
 * the loader, the pools or the container. The last one routes the sound through a mixer group.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CEffectPools.h"
#include "core/selfending/SoundAutoDestroy.h"
#include "data/CPlayerSound.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetBundle.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Transform.h"
#include "startup/WWWRequest.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "support/BundledAudio.h"
#include "tests/startup/LoaderFixture.h"

namespace {

// The player sound on the real hooks: templates from the loader's sound bundle, copies from the
// effect pools under the root object's sound container.
class PlayerSoundTest : public LoaderFixture {
protected:
    // LoadSounds comes last because it hands its bundle to xml_. If one of its assertions fails,
    // the test body does not run, so the tests can use click_ without checking it.
    void SetUp() override {
        LoaderFixture::SetUp();
        root_ = engine::SceneObject::Create("Root");
        game_ = root_->AddComponent<gameRoot>();
        game_->bootStart = false;
        container_ = engine::SceneObject::Create("SoundContainer");
        game_->soundContainer = container_;
        xml_ = root_->AddComponent<XMLRoot>();
        xml_->OnInit();
        pools_ = engine::SceneObject::Create("EffectPools")->AddComponent<CEffectPools>();
        player_ = engine::SceneObject::Create("Player")->AddComponent<CPlayerSound>();
        engine_->Step();
        LoadSounds();
    }

    // The "soundcomm" bundle as the base-resource loader hands it over.
    void LoadSounds() {
        WritePackaged("bundles/sounds.ab", R"({"templates": {
            "sounds/ui/click.json": {"root": {"name": "click", "components": [{"type": "AudioSource"}]}},
            "sounds/mute.json": {"root": {"name": "mute"}}}})");
        auto www = WWWRequest::Send(std::string(WWWRequest::kFilePrefix) + PackagedFile("bundles/sounds.ab").string());
        // An ASSERT in a helper leaves only the helper, but the failure is still fatal for SetUp
        // and keeps the test from starting.
        ASSERT_TRUE(RunUntil([&] { return www->isDone(); }));
        www->SetAssetBundle(engine::AssetBundle::LoadFromMemory(www->text(), "soundcomm"));
        xml_->callbackLoadBase(www, std::string("soundcomm"));
        ASSERT_TRUE(xml_->soundsPerfabDict.contains("click"));
        click_ = xml_->soundsPerfabDict.at("click").Get();
        // The bundle's template has an audio source without a clip. A quarter of a second gives
        // the sound an end that the tests can wait for.
        click_->GetComponent<engine::AudioSource>()->SetClip(engine::AudioClip::Create("click", 0.25f));
    }

    // Null unless the container has exactly one child, so comparing the result with an earlier
    // copy also proves that no second one was made.
    engine::SceneObject* OnlySound() const {
        return container_->transform()->childCount() == 1 ? container_->transform()->GetChild(0)->gameObject()
                                                          : nullptr;
    }
    int Pooled() const {
        // Pools are keyed by the template's instance id, not by the copy's. A pool that does not
        // exist yet counts as empty.
        auto it = pools_->dictPools.find(click_->GetInstanceID());
        return it == pools_->dictPools.end() ? 0 : it->second.size();
    }

    engine::SceneObject* root_ = nullptr;
    gameRoot* game_ = nullptr;
    engine::SceneObject* container_ = nullptr;
    XMLRoot* xml_ = nullptr;
    CEffectPools* pools_ = nullptr;
    CPlayerSound* player_ = nullptr;
    engine::SceneObject* click_ = nullptr;
};

TEST_F(PlayerSoundTest, PlaysTheNamedTemplateOnceAndHandsItBackToItsPool) {
    player_->playSound("click", 1.5f);
    engine::SceneObject* sound = OnlySound();
    ASSERT_NE(sound, nullptr) << "a copy under the sound container";
    auto* source = sound->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_FALSE(source->playOnAwake());
    auto* ender = sound->GetComponent<SoundAutoDestroy>();
    ASSERT_NE(ender, nullptr);
    // The copy carries its template's id, the same key under which Pooled() looks for it.
    EXPECT_EQ(ender->ResGID, click_->GetInstanceID());
    EXPECT_TRUE(ender->PutInPools);

    // The copy returns only after its sound has ended, so the engine has to run until the pool
    // holds it. It is switched off there, not destroyed.
    ASSERT_TRUE(RunUntil([&] { return Pooled() == 1; }));
    EXPECT_FALSE(sound->activeSelf());

    // The next play takes the pooled copy, with one auto-destroy again.
    player_->playSound("click", 0.5f);
    // The same object as before: the pooled copy was taken and no new one was made. It has to be
    // active and playing again, at the new pitch.
    ASSERT_EQ(OnlySound(), sound);
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    EXPECT_EQ(Pooled(), 0);
    engine_->Step();
    // A reused copy must not gather one more auto-destroy with each play.
    EXPECT_EQ(sound->GetComponents<SoundAutoDestroy>().size(), 1u);
}

TEST_F(PlayerSoundTest, UnknownNamesAndSilentTemplatesPlayNothing) {
    player_->playSound("fanfare", 1.0f);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "CPlayerSound: no sound template \"fanfare\""));
    EXPECT_EQ(container_->transform()->childCount(), 0);

    player_->playSound("mute", 1.0f);
    EXPECT_TRUE(Logged(engine::LogType::Error, "the sound template \"mute\" has no audio source"));
    // The copy of the silent template is looked for after a step, when it must be gone from the
    // container.
    engine_->Step();
    EXPECT_EQ(container_->transform()->childCount(), 0) << "the copy is not left behind";

    // Without a loader there are no templates at all.
    engine::SceneObject::DestroyImmediate(xml_);
    // "click" played from this name before the loader was destroyed, so it is the missing loader
    // that keeps it silent now.
    player_->playSound("click", 1.0f);
    EXPECT_EQ(container_->transform()->childCount(), 0);
}

TEST_F(PlayerSoundTest, WithoutEffectPoolsAPlainCopyPlaysAndIsDestroyed) {
    engine::SceneObject::DestroyImmediate(pools_->gameObject());
    game_->soundContainer = nullptr;
    player_->playSound("click", 1.0f);
    // The template has an audio source too, yet one is found, so the search returns the playing
    // copy and not the template.
    const auto sources = engine::Engine::Get()->scenes().FindObjectsOfType<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 1u);
    engine::AudioSource* playing = sources.front();
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_EQ(playing->transform()->parent(), nullptr) << "no container: at the top of the scene";
    // A handle turns empty when its object is destroyed, while the plain pointer would be left
    // dangling.
    engine::Handle<engine::SceneObject> copy(playing->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !copy; }));
}

// With the audio-mixer control in the scene the sound plays through its sound-effects group,
// whose volume the control sets; a template whose clip is content carries it into the copy.
TEST_F(PlayerSoundTest, TheSoundPlaysThroughTheMixerControlsSoundEffectsGroup) {
    AudioManager* audio = bundled::AddAudio(*engine_);
    ASSERT_NE(audio, nullptr);
    player_->playSound("click", 1.0f);
    engine::SceneObject* plain = OnlySound();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetComponent<engine::AudioSource>()->outputAudioMixerGroup(), nullptr)
        << "no mixer control: the audio manager's group is not taken";
    // Longer than the clip of 0.25 seconds, so the first sound is over before the second is
    // played.
    engine_->RunGameSeconds(1.0);

    CSoundManager* mixers = bundled::AddSoundManager(*engine_);
    ASSERT_NE(mixers, nullptr);
    ASSERT_NE(mixers->soundeffect, nullptr);
    player_->playSound("click", 1.0f);
    const auto sources = container_->GetComponentsInChildren<engine::AudioSource>();
    engine::AudioSource* routed = nullptr;
    // The container may hold more than one copy, so the one that is playing is picked.
    for (engine::AudioSource* s : sources)
        if (s->isPlaying()) routed = s;
    ASSERT_NE(routed, nullptr);
    EXPECT_EQ(routed->outputAudioMixerGroup(), mixers->soundeffect);
    // Full volume first, so that the drop to zero below can only come from the control.
    EXPECT_FLOAT_EQ(routed->EffectiveVolume(), 1.0f);
    mixers->closeSoundVol();
    EXPECT_FLOAT_EQ(routed->EffectiveVolume(), 0.0f) << "the effects volume reaches it";
}

}  // namespace
