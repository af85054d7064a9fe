// The audio-mixer control: linear volumes written as decibels, the registration, the routing of
// sources into its three groups, and the bundled mixer assets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/CSoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/SceneObject.h"
#include "support/BundledAudio.h"
#include "support/GameFixture.h"

namespace {

// Builds small mixers in memory, hands them to a CSoundManager and reads back what it did: the
// decibels in the exposed parameters, or the group a source was routed to. Most tests get their
// manager from Make, while the last one loads the bundled assets and checks that they meet the
// same expectations. The manager is reached through a shared Instance, so the order in which
// managers are created and destroyed matters within a test.
std::shared_ptr<engine::AudioMixer> Mixer(const std::string& name, const std::string& master,
                                          std::vector<std::string> groups = {}) {
    auto mixer = engine::AudioMixer::Create(name);
    mixer->ExposeParameter(master);
    mixer->FindGroup("Master")->volumeParameter = master;
    for (const std::string& g : groups) mixer->AddGroup(g);
    return mixer;
}

float Value(const std::shared_ptr<engine::AudioMixer>& mixer, const std::string& parameter) {
    // Starts from a number no volume can produce, so a parameter that was not found cannot pass
    // for a correct reading.
    float value = 12345.0f;
    EXPECT_TRUE(mixer->GetFloat(parameter, value)) << parameter;
    return value;
}

class CSoundManagerTest : public GameFixture {
protected:
    // Made inactive so that the fields are set before its creation step runs.
    CSoundManager* Make(float main, float music, float sound) {
        engine::SceneObject* object = engine::SceneObject::Create("CSoundManager");
        object->SetActive(false);
        auto* mixers = object->AddComponent<CSoundManager>();
        mixers->mainMixer = Mixer("Main", "mainVol");
        mixers->musicMixer = Mixer("Music", "musicMasterVol", {"BackgroundMusic"});
        // The group names count: the routing test needs the manager to have found all three groups
        // by the time Make returns.
        mixers->soundMixer = Mixer("Sound", "soundMasterVol", {"BackgroundSoundEffects", "SoundEffect"});
        mixers->mainVol = main;
        mixers->musicVol = music;
        mixers->soundVol = sound;
        // Switching the object on runs the creation step, so the three volumes are already written
        // to the mixers when Make returns.
        object->SetActive(true);
        return mixers;
    }
    engine::AudioSource* Source(const char* name, engine::SceneObject* parent = nullptr) {
        return engine::SceneObject::Create(name, parent)->AddComponent<engine::AudioSource>();
    }
};

TEST_F(CSoundManagerTest, LinearVolumesMapToDecibelsLinearly) {
    struct Case {
        float in, db;
    };
    // The input is held to 0..1 and mapped as 80 * v - 80, so 0.25 gives 20 - 80 = -60, while -0.5
    // ends at -80 and 2 at 0. The line is straight in decibels: half volume is -40 dB, not the
    // roughly -6 dB of halving the amplitude.
    for (const Case c : {Case{-0.5f, -80.0f}, Case{0.0f, -80.0f}, Case{0.25f, -60.0f}, Case{0.5f, -40.0f},
                         Case{1.0f, 0.0f}, Case{2.0f, 0.0f}}) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(CSoundManager::getValue(c.in), c.db);
    }
}

TEST_F(CSoundManagerTest, CreationWritesTheThreeVolumesAndTheFirstOneRegisters) {
    CSoundManager* defaults = Make(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(CSoundManager::Instance(), defaults);
    EXPECT_FLOAT_EQ(Value(defaults->mainMixer, "mainVol"), -80.0f) << "the master defaults to silent";
    EXPECT_FLOAT_EQ(Value(defaults->musicMixer, "musicMasterVol"), 0.0f);
    EXPECT_FLOAT_EQ(Value(defaults->soundMixer, "soundMasterVol"), 0.0f);

    // Three different values, so that a mix-up between the mixers would show: 0.5 gives -40, 0.25
    // gives -60 and 0 gives -80.
    CSoundManager* second = Make(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(CSoundManager::Instance(), defaults) << "the first one stays registered";
    EXPECT_FLOAT_EQ(Value(second->mainMixer, "mainVol"), -40.0f) << "but the second writes its own mixers";
    EXPECT_FLOAT_EQ(Value(second->musicMixer, "musicMasterVol"), -60.0f);
    EXPECT_FLOAT_EQ(Value(second->soundMixer, "soundMasterVol"), -80.0f);

    engine::SceneObject::DestroyImmediate(defaults->gameObject());
    // The second manager is still alive here, yet the registration does not pass to it. Instance
    // stays empty until another manager is created. No step is needed in between, because
    // DestroyImmediate acts at once.
    EXPECT_EQ(CSoundManager::Instance(), nullptr) << "a destroyed one reads as absent";
    CSoundManager* third = Make(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(CSoundManager::Instance(), third) << "a later one takes its place";
}

TEST_F(CSoundManagerTest, OpenCloseAndTheSettersWriteDecibelsToTheExposedVolumes) {
    CSoundManager* m = Make(1.0f, 1.0f, 1.0f);
    // Pointers to members let one loop call each method and then check the field and the mixer it
    // belongs to.
    struct Step {
        const char* what;
        void (CSoundManager::*call)();
        float CSoundManager::*field;
        float value;
        std::shared_ptr<engine::AudioMixer> CSoundManager::*mixer;
        const char* parameter;
        float db;
    };
    // All steps act on one manager that starts at full volume, and each close comes before its
    // open. Every call therefore has to change the value, and one that did nothing would be
    // caught.
    const std::vector<Step> steps = {
        {"closeVol", &CSoundManager::closeVol, &CSoundManager::mainVol, 0.0f, &CSoundManager::mainMixer, "mainVol",
         -80},
        {"openVol", &CSoundManager::openVol, &CSoundManager::mainVol, 1.0f, &CSoundManager::mainMixer, "mainVol", 0},
        {"closeMusicVol", &CSoundManager::closeMusicVol, &CSoundManager::musicVol, 0.0f, &CSoundManager::musicMixer,
         "musicMasterVol", -80},
        {"openMusicVol", &CSoundManager::openMusicVol, &CSoundManager::musicVol, 1.0f, &CSoundManager::musicMixer,
         "musicMasterVol", 0},
        {"closeSoundVol", &CSoundManager::closeSoundVol, &CSoundManager::soundVol, 0.0f, &CSoundManager::soundMixer,
         "soundMasterVol", -80},
        {"openSoundVol", &CSoundManager::openSoundVol, &CSoundManager::soundVol, 1.0f, &CSoundManager::soundMixer,
         "soundMasterVol", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (m->*s.call)();
        // The linear value is kept in the field as well as written to the mixer in decibels, and
        // the two have to agree.
        EXPECT_FLOAT_EQ(m->*s.field, s.value);
        EXPECT_FLOAT_EQ(Value(m->*s.mixer, s.parameter), s.db);
    }
    // Mended: half volume goes to the exposed parameter as -40 dB, not as 0.5 to a name no mixer has.
    m->mainVol = 0.5f;
    // The setters take no argument but read the field, so the field has to be assigned first. Here
    // 80 * 0.5 - 80 = -40.
    m->setmainVol();
    m->musicVol = 0.5f;
    m->setmusicVol();
    m->soundVol = 0.25f;
    m->setsoundVol();
    EXPECT_FLOAT_EQ(Value(m->mainMixer, "mainVol"), -40.0f);
    EXPECT_FLOAT_EQ(Value(m->musicMixer, "musicMasterVol"), -40.0f);
    EXPECT_FLOAT_EQ(Value(m->soundMixer, "soundMasterVol"), -60.0f);
    EXPECT_EQ(CountLogs(engine::LogType::Error) + CountLogs(engine::LogType::Warning), 0);
}

TEST_F(CSoundManagerTest, SourcesAreRoutedByKind) {
    CSoundManager* m = Make(1.0f, 1.0f, 1.0f);
    // Without these checks a group that was not found would be null, and comparing it with the
    // null group of an unrouted source would pass without proving anything.
    ASSERT_NE(m->backgroundMusic, nullptr);
    ASSERT_NE(m->backgroundSoundEffects, nullptr);
    ASSERT_NE(m->soundeffect, nullptr);
    struct Case {
        int type;
        std::shared_ptr<engine::AudioMixerGroup> group;
    };
    // Kind 12 belongs to no group and leaves the source unrouted. Each case uses a new source, so
    // that null cannot be hidden by a group set in an earlier case.
    for (const Case& c : {Case{20, m->soundeffect}, Case{11, m->backgroundSoundEffects}, Case{10, m->backgroundMusic},
                          Case{12, nullptr}}) {
        SCOPED_TRACE(c.type);
        engine::AudioSource* source = Source("One");
        m->addSoundMixer(c.type, *source);
        EXPECT_EQ(source->outputAudioMixerGroup(), c.group);
    }
    engine::AudioSource* ui = Source("Ui");
    // Interface sounds share the group of kind 20, and scene music below shares that of kind 10.
    m->SetUISoundMixer(*ui);
    EXPECT_EQ(ui->outputAudioMixerGroup(), m->soundeffect);
    engine::AudioSource* music = Source("Music");
    m->SetSceneMusicMixer(*music);
    EXPECT_EQ(music->outputAudioMixerGroup(), m->backgroundMusic);

    // A scene's active sources, its own and below, become background sounds; inactive ones stay.
    engine::SceneObject* scene = engine::SceneObject::Create("scene1");
    engine::AudioSource* own = scene->AddComponent<engine::AudioSource>();
    // Two levels below the scene, so a search of direct children alone would miss it.
    engine::AudioSource* below = Source("Fan", Source("Kitchen", scene)->gameObject());
    engine::AudioSource* off = Source("Off", scene);
    // Has to be switched off before the scan, which looks at the active state at the time of the
    // call.
    off->gameObject()->SetActive(false);
    m->checkSceneSound(scene);
    EXPECT_EQ(own->outputAudioMixerGroup(), m->backgroundSoundEffects);
    EXPECT_EQ(below->outputAudioMixerGroup(), m->backgroundSoundEffects);
    EXPECT_EQ(off->outputAudioMixerGroup(), nullptr);
}

TEST_F(CSoundManagerTest, TheBundledMixersExposeTheVolumesWithTheMasterOn) {
    CSoundManager* m = bundled::AddSoundManager(*engine_);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CSoundManager::Instance(), m);
    EXPECT_FLOAT_EQ(m->mainVol, 1.0f) << "a master of 0 would mute everything";
    EXPECT_FLOAT_EQ(Value(m->mainMixer, "mainVol"), 0.0f);
    EXPECT_FLOAT_EQ(Value(m->musicMixer, "musicMasterVol"), 0.0f);
    EXPECT_FLOAT_EQ(Value(m->soundMixer, "soundMasterVol"), 0.0f);
    ASSERT_NE(m->soundeffect, nullptr);
    ASSERT_NE(m->backgroundSoundEffects, nullptr);
    ASSERT_NE(m->backgroundMusic, nullptr);
    // A group refers to its mixer weakly, hence the lock. It must be the very mixer the manager
    // controls, or closing the sound volume would not reach sources routed to this group.
    EXPECT_EQ(m->soundeffect->mixer.lock(), m->soundMixer);
    EXPECT_EQ(m->backgroundMusic->mixer.lock(), m->musicMixer);
    m->closeSoundVol();
    // Closing sets the master to -80 dB, and the group below it must then be fully silent. Plain
    // conversion would give 10^(-80/20) = 0.0001, which this comparison rejects, so -80 dB has to
    // count as exactly zero.
    EXPECT_FLOAT_EQ(m->soundMixer->GroupGain("SoundEffect"), 0.0f);
}

}  // namespace
