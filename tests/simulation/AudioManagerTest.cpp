// The audio manager on the bundled clip table: one effects source, the mixer's effects volume,
// the player's stored switches, and vibration through the device hook.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/RuleHooks.h"
#include "data/UserData.h"
#include "engine/audio/AudioSource.h"
#include "support/BundledAudio.h"
#include "support/EngineFixture.h"

namespace {

// Runs the audio manager in a test engine with fresh player data and a vibration hook that records
// the milliseconds instead of reaching a device. The tests call the manager's methods and read the
// result from the two audio sources, the mixer values and the stored switches.
class AudioManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The player data has to exist before the manager is used, because AudioInit reads the
        // switches from it and the setters write them back.
        UserData::inst() = std::make_shared<UserData>();
        audio = bundled::AddAudio(*engine_);
        ASSERT_NE(audio, nullptr);
        savedVibrate_ = RuleHooks::Get().vibrate;
        // The lambda captures this fixture, so TearDown has to put the saved hook back; left
        // installed, it would write into a destroyed object.
        RuleHooks::Get().vibrate = [this](int ms) { vibrations.push_back(ms); };
    }
    void TearDown() override {
        RuleHooks::Get().vibrate = savedVibrate_;
        UserData::inst().reset();
        EngineFixture::TearDown();
    }
    engine::AudioSource* Effects() const { return audio->_audioSource.Get(); }
    engine::AudioSource* Music() const { return audio->_bgm.Get(); }

    AudioManager* audio = nullptr;
    std::vector<int> vibrations;

private:
    Delegate<int> savedVibrate_;
};

TEST_F(AudioManagerTest, TheClipTableHoldsEveryEffectTheGamePlays) {
    for (const char* name : {"order", "ChopVegetables", "FryerLoop", "oven", "fridge", "cooking_complete", "placefood",
                             "Money", "shop_door_open", "open_box", "move_furniture", "diamond", "upgrade", "UI_click",
                             "click_card", "draw_card"}) {
        SCOPED_TRACE(name);
        const auto* clip = audio->_audioClipDic.Find(name);
        // Find returns a pointer to the table's entry, so there are two ways to fail: a missing
        // name gives null here, and a name without a clip gives a null entry on the next line.
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(*clip, nullptr);
        EXPECT_EQ((*clip)->name, name);
        EXPECT_GT((*clip)->length, 0.0f);
    }
    ASSERT_NE(audio->_audioMixer, nullptr);
    ASSERT_NE(Effects(), nullptr);
    ASSERT_NE(Music(), nullptr);
    // Effects replace one another on their source, so music sharing that source would be cut off
    // by the next effect.
    EXPECT_NE(Effects(), Music());
    ASSERT_NE(Music()->clip(), nullptr);
    EXPECT_TRUE(Music()->loop());
    // The effects play through the mixer's effects group, so its volume reaches them.
    ASSERT_NE(Effects()->outputAudioMixerGroup(), nullptr);
    // The names must match: PlayAudioClip writes its volume under the manager's key, and the group
    // listens to its own parameter.
    EXPECT_EQ(Effects()->outputAudioMixerGroup()->volumeParameter, audio->AudioClipKey);
}

// The volume argument is written to the mixer group, not to the clip, so the second call's 0
// replaces the first call's 20.
TEST_F(AudioManagerTest, ANewEffectCutsOffThePlayingOneAndSetsTheGroupVolume) {
    audio->PlayAudioClip("draw_card", false, 20.0f);
    EXPECT_EQ(audio->PlayingClip(), "draw_card");
    EXPECT_FLOAT_EQ(audio->MixerValue("Volume_Clip"), 20.0f);
    audio->PlayAudioClip("UI_click", false, 0.0f);
    EXPECT_EQ(audio->PlayingClip(), "UI_click");
    EXPECT_FLOAT_EQ(audio->MixerValue("Volume_Clip"), 0.0f);
    // A clip that is not looped ends by itself; a looped one goes on until stopped.
    engine_->RunGameSeconds(0.5);
    // PlayingClip gives an empty string when nothing plays, so the same call checks both the name
    // and the silence.
    EXPECT_EQ(audio->PlayingClip(), "");
    audio->PlayAudioClip("order", true, 0.0f);
    engine_->RunGameSeconds(5.0);
    EXPECT_EQ(audio->PlayingClip(), "order");
    EXPECT_TRUE(audio->PlayingLoop());
    audio->StopAudioClip();
    EXPECT_EQ(audio->PlayingClip(), "");
    // Stopping also takes the clip off the source, rather than only halting it.
    EXPECT_EQ(Effects()->clip(), nullptr);
}

TEST_F(AudioManagerTest, VolumesAreClampedToTheMixersRange) {
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{-100.0f, -80.0f}, Case{35.0f, 20.0f}, Case{-80.0f, -80.0f}, Case{20.0f, 20.0f},
                         Case{-3.5f, -3.5f}}) {
        SCOPED_TRACE(c.in);
        // The range is -80 to 20 with both ends included: -100 becomes -80, 35 becomes 20, and
        // -3.5 passes unchanged.
        EXPECT_FLOAT_EQ(AudioManager::ClampVolume(c.in), c.out);
        audio->SetAudioMaster(c.in);
        EXPECT_FLOAT_EQ(audio->MixerValue("Volume_Total"), c.out);
    }
    // The effect volume goes through the same limits as the master volume, so 99 arrives as 20.
    audio->PlayAudioClip("click_card", false, 99.0f);
    EXPECT_FLOAT_EQ(audio->MixerValue("Volume_Clip"), 20.0f);
}

TEST_F(AudioManagerTest, SoundOffPlaysNothingNewButLeavesThePlayingEffect) {
    // Looped, so that the effect cannot end by itself while the switch is being tested.
    audio->PlayAudioClip("ChopVegetables", true);
    audio->SetSoundState(false);
    EXPECT_EQ(UserData::inst()->setupSound(), 0);
    EXPECT_EQ(audio->PlayingClip(), "ChopVegetables") << "switching off stops nothing";
    audio->PlayAudioClip("Money");
    EXPECT_EQ(audio->PlayingClip(), "ChopVegetables") << "and plays nothing new";
    audio->StopAudioClip();
    EXPECT_EQ(audio->PlayingClip(), "");
    // An unknown name plays nothing either, with sound on.
    audio->SetSoundState(true);
    audio->PlayAudioClip("no_such_clip");
    // The source was emptied by StopAudioClip above, so an empty name here means the unknown clip
    // started nothing. It is also not reported as an error.
    EXPECT_EQ(audio->PlayingClip(), "");
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(AudioManagerTest, VibrationReachesTheDeviceOnlyWhenOn) {
    audio->Vibrator(30);
    audio->SetVibratorState(false);
    EXPECT_EQ(UserData::inst()->setupVibrate(), 0);
    audio->Vibrator(30);
    // One entry for two calls: the first passes its 30 on unchanged, the second is held back by
    // the switch.
    EXPECT_EQ(vibrations, std::vector<int>{30});
}

TEST_F(AudioManagerTest, StoredSwitchesDecideAtStartAndTheSettersStoreThem) {
    struct Case {
        int sound, music, vibrate;
        bool isSound, isMusic, isVibration;
    };
    // Anything but 1 counts as off.
    for (const Case c : {Case{1, 1, 1, true, true, true}, Case{0, 2, 0, false, false, false},
                         Case{1, 0, -1, true, false, false}}) {
        // The music value differs in each row (1, 2, 0), so it is enough to identify the failing
        // one.
        SCOPED_TRACE(c.music);
        UserData::inst()->SetSetupSound(c.sound);
        UserData::inst()->SetSetupMusic(c.music);
        UserData::inst()->SetSetupVibrate(c.vibrate);
        // The same manager is initialised again for each row, so AudioInit must also undo the row
        // before: music started by the first row has to be silent after the second.
        audio->AudioInit();
        EXPECT_EQ(audio->IsSound(), c.isSound);
        EXPECT_EQ(audio->IsMusic(), c.isMusic);
        EXPECT_EQ(audio->IsVibration(), c.isVibration);
        engine_->RunFrames(2);
        EXPECT_EQ(Music()->isPlaying(), c.isMusic);
    }
    // Cleared first, so that the flag checked below can only have been raised by SetMusicState.
    UserData::inst()->SetNeedsave(false);
    audio->SetMusicState(true);
    EXPECT_EQ(UserData::inst()->setupMusic(), 1);
    EXPECT_TRUE(UserData::inst()->needsave()) << "the switch is saved with the player state";
    EXPECT_TRUE(Music()->isPlaying());
    audio->SetMusicState(false);
    EXPECT_FALSE(Music()->isPlaying());
}

TEST_F(AudioManagerTest, MusicByNamePlaysWhateverTheMusicSwitchSays) {
    audio->SetMusicState(false);
    // The switch is off, yet naming a clip starts it; the last argument turns looping off on a
    // source that loops by default.
    audio->SetBgMusic(-10.0f, "upgrade", false);
    EXPECT_FLOAT_EQ(audio->MixerValue("Volume_BgMusic"), -10.0f);
    ASSERT_NE(Music()->clip(), nullptr);
    EXPECT_EQ(Music()->clip()->name, "upgrade");
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_FALSE(Music()->loop());
    // No name, or an unknown one: only the volume changes.
    audio->SetBgMusic(-200.0f, "");
    audio->SetBgMusic(-200.0f, "no_such_clip");
    // The volume is applied even when no clip is found, and it is clamped: -200 becomes -80 while
    // "upgrade" stays on the source.
    EXPECT_FLOAT_EQ(audio->MixerValue("Volume_BgMusic"), -80.0f);
    EXPECT_EQ(Music()->clip()->name, "upgrade");
}

}  // namespace
