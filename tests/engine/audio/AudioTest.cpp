/*
 * Plays clips and one-shots through an audio source, steps the engine, and checks both the
 * source's state and the event log kept by the shared AudioSystem. Log sizes and positions are
 * compared exactly, so each fixture test depends on starting with an empty log. The mixer tests
 * work on decibel parameters and JSON content alone, except for one that routes the fixture's
 * source into a group and follows the resulting volume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Audio : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source_ = SceneObject::Create("sfx")->AddComponent<AudioSource>();
        // Keeps the source silent until a test calls Play, so no unexpected entry gets into the
        // log.
        source_->SetPlayOnAwake(false);
    }
    // Reduces the log to its event kinds in order, so a whole sequence can be compared at once.
    std::vector<AudioEventKind> Kinds() const {
        std::vector<AudioEventKind> out;
        for (const auto& e : AudioSystem::Instance().log()) out.push_back(e.kind);
        return out;
    }
    AudioSource* source_ = nullptr;
    // At 60 frames per second this clip lasts 30 frames and the next one 60, which the frame
    // counts below rely on.
    std::shared_ptr<const AudioClip> money_ = AudioClip::Create("Money", 0.5f);
    std::shared_ptr<const AudioClip> order_ = AudioClip::Create("order", 1.0f);
};

TEST_F(Audio, AClipPlaysForItsLengthAndALoopUntilStopped) {
    source_->SetClip(money_);
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    engine_->RunFrames(29);
    EXPECT_TRUE(source_->isPlaying());
    engine_->Step();  // 30 frames = 0.5 s
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);

    source_->SetClip(order_);
    source_->SetLoop(true);
    source_->Play();
    // Ten passes of the 1 s clip. The playhead wraps and stays below the length, and the wraps add
    // nothing to the log: the second Play is followed directly by Stop.
    engine_->RunFrames(600);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_LT(source_->time(), order_->length);
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(Kinds(), (std::vector<AudioEventKind>{AudioEventKind::Play, AudioEventKind::End, AudioEventKind::Play,
                                                    AudioEventKind::Stop}));
}

TEST_F(Audio, OneShotsPlayAlongsideTheClipAndEndOnTheirOwn) {
    source_->SetClip(order_);
    source_->SetLoop(true);
    source_->Play();
    source_->PlayOneShot(money_, 0.5f);
    source_->PlayOneShot(AudioClip::Create("diamond", 2.0f));
    EXPECT_EQ(source_->oneShotCount(), 2);
    // 30 frames finish the 0.5 s shot and leave the 2 s one.
    engine_->RunFrames(30);
    EXPECT_EQ(source_->oneShotCount(), 1);
    source_->SetClip(nullptr);  // emptying the clip stops it; the one-shot goes on
    // With the clip gone, a running one-shot is enough for isPlaying to be true.
    EXPECT_TRUE(source_->isPlaying());
    // Brings the total to 120 frames, the full 2 s of the longer shot.
    engine_->RunFrames(90);
    EXPECT_FALSE(source_->isPlaying());
    const auto shots = AudioSystem::Instance().Entries(AudioEventKind::PlayOneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "Money");
    EXPECT_FLOAT_EQ(shots[0].volume, 0.5f);
    EXPECT_EQ(AudioSystem::Instance().Entries(AudioEventKind::OneShotEnd).size(), 2u);
}

TEST_F(Audio, ANewEffectCutsOffTheOnePlaying) {
    source_->SetClip(AudioClip::Create("draw_card", 3.0f));
    source_->Play();
    engine_->RunFrames(10);
    // The replaced clip leaves a Stop entry, not an End, ahead of the new Play. The new effect
    // lasts 0.1 s, or 6 frames, so its End falls within the 10 frames run below.
    source_->SetClip(AudioClip::Create("UI_click", 0.1f));
    source_->Play();
    engine_->RunFrames(10);
    EXPECT_FALSE(source_->isPlaying());
    const auto& log = AudioSystem::Instance().log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].kind, AudioEventKind::Stop);
    EXPECT_EQ(log[1].clip, "draw_card");
    EXPECT_EQ(log[2].clip, "UI_click");
    EXPECT_EQ(log[2].frame, 10);
    EXPECT_EQ(log[3].kind, AudioEventKind::End);
}

TEST_F(Audio, SoundRunsOnRealTimeWhileTheGameIsPaused) {
    // Scaled time now stands still, so the clip can reach its end only if playback advances on
    // unscaled time.
    Time::SetTimeScale(0.0f);
    source_->SetClip(money_);
    source_->Play();
    engine_->RunFrames(30);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(Audio, PauseHoldsThePlayheadAndPlayRestarts) {
    source_->SetClip(order_);
    source_->Play();
    engine_->RunFrames(30);
    source_->Pause();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_TRUE(source_->isPaused());
    // Much longer than the half second left, so a playhead that moved while paused could not still
    // read 0.5 s afterwards.
    engine_->RunFrames(120);
    source_->UnPause();
    EXPECT_NEAR(source_->time(), 0.5f, 1e-5f);
    // Frame 59 of 60 in played time, one short of the end; Play then starts over from zero instead
    // of resuming.
    engine_->RunFrames(29);
    EXPECT_TRUE(source_->isPlaying());
    source_->Play();
    EXPECT_EQ(source_->time(), 0.0f);
    engine_->RunFrames(59);
    EXPECT_TRUE(source_->isPlaying());
    engine_->Step();
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(Audio, PitchScalesPlaybackAndPlayOnAwakeStartsOnEnable) {
    source_->SetClip(order_);
    source_->SetPitch(2.0f);
    source_->Play();
    // At pitch 2 the 1 s clip is used up in 0.5 s, or 30 frames.
    engine_->RunFrames(30);
    EXPECT_FALSE(source_->isPlaying());

    auto* bgm = SceneObject::Create("bgm");
    // Deactivated before the component is added, so clip and loop are in place when activation
    // starts the music. Unlike the fixture's source, this one keeps its default play-on-awake
    // setting.
    bgm->SetActive(false);
    auto* music = bgm->AddComponent<AudioSource>();
    music->SetClip(AudioClip::Create("bgm", 60.0f));
    music->SetLoop(true);
    bgm->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    bgm->SetActive(false);  // deactivating stops it
    EXPECT_FALSE(music->isPlaying());
}

// Covers three refusals: no clip, a disabled source and a null one-shot. None of them may leave a
// log entry, since the log is expected to be empty at the end.
TEST_F(Audio, DisabledSourcesAndMissingClipsPlayNothing) {
    source_->Play();
    EXPECT_TRUE(Logged(LogType::Warning, "Play without a clip"));
    source_->SetClip(money_);
    source_->SetEnabled(false);
    source_->Play();
    source_->PlayOneShot(money_);
    EXPECT_TRUE(Logged(LogType::Warning, "can not play a disabled audio source"));
    EXPECT_FALSE(source_->isPlaying());
    source_->SetEnabled(true);
    source_->PlayOneShot(nullptr);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_TRUE(AudioSystem::Instance().log().empty());
}

TEST_F(Audio, TheLogKeepsItsLatestEntries) {
    auto& audio = AudioSystem::Instance();
    audio.SetLogCapacity(3);
    source_->SetClip(money_);
    // Five entries against a capacity of three push out shot0 and shot1, the oldest. No frames are
    // run, so no OneShotEnd entries take up room.
    for (int i = 0; i < 5; ++i) source_->PlayOneShot(AudioClip::Create("shot" + std::to_string(i), 1.0f));
    ASSERT_EQ(audio.log().size(), 3u);
    EXPECT_EQ(audio.log().front().clip, "shot2");
    EXPECT_EQ(audio.log().back().clip, "shot4");
    EXPECT_EQ(audio.log().back().source, "sfx");
}

TEST(AudioMixerTest, ExposedParametersInDecibels) {
    auto mixer = AudioMixer::Create("Main");
    ASSERT_TRUE(mixer->ExposeParameter("Volume_Total"));
    ASSERT_TRUE(mixer->ExposeParameter("Volume_Clip", -10.0f));
    float v = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("Volume_Clip", v));
    EXPECT_EQ(v, -10.0f);
    EXPECT_TRUE(mixer->SetFloat("Volume_Clip", 20.0f));
    EXPECT_TRUE(mixer->GetFloat("Volume_Clip", v));
    EXPECT_EQ(v, 20.0f);
    // Clearing returns the parameter to the default it was exposed with, -10, and not to zero.
    EXPECT_TRUE(mixer->ClearFloat("Volume_Clip"));
    EXPECT_TRUE(mixer->GetFloat("Volume_Clip", v));
    EXPECT_EQ(v, -10.0f);

    // A marker value that shows a failed GetFloat leaves the output argument untouched.
    v = 7.0f;
    EXPECT_FALSE(mixer->SetFloat("mainVol", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("mainVol", v));
    EXPECT_EQ(v, 7.0f);
    // NaN is refused, as are unknown names and exposing the same name twice.
    EXPECT_FALSE(mixer->SetFloat("Volume_Clip", std::nanf("")));
    EXPECT_FALSE(mixer->ClearFloat("mainVol"));
    EXPECT_FALSE(mixer->ExposeParameter("Volume_Clip"));
}

TEST_F(Audio, GroupVolumesReachTheSourcesRoutedToThem) {
    auto mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({
        "name": "Main",
        "parameters": [{"name": "Volume_Total"}, {"name": "Volume_Clip"}, {"name": "Volume_BgMusic"}],
        "groups": [{"name": "Master", "volumeParameter": "Volume_Total"},
                   {"name": "Clip", "volumeParameter": "Volume_Clip"},
                   {"name": "BgMusic", "parent": "Master", "volumeParameter": "Volume_BgMusic"},
                   {"name": "UI", "parent": "Clip"}]
    })"));
    ASSERT_TRUE(mixer);
    EXPECT_EQ(CountLogs(LogType::Error), 0);
    // UI has no parameter of its own, so its level comes entirely from the groups above it.
    source_->SetOutputAudioMixerGroup(mixer->FindGroup("UI"));
    source_->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(source_->EffectiveVolume(), 0.5f);
    mixer->SetFloat("Volume_Clip", -20.0f);
    mixer->SetFloat("Volume_Total", 20.0f);
    // Decibels add up along the parent chain: -20 from Clip and +20 from Master give 0. Clip names
    // no parent in the JSON, yet it still sits under Master.
    EXPECT_FLOAT_EQ(mixer->GroupVolumeDb("UI"), 0.0f);
    mixer->SetFloat("Volume_Total", -6.0f);
    // -20 and -6 make -26 dB, a gain of about 0.050, which the source volume of 0.5 halves to
    // about 0.025.
    EXPECT_NEAR(source_->EffectiveVolume(), 0.5f * std::pow(10.0f, -26.0f / 20.0f), 1e-6f);
    mixer->SetFloat("Volume_Clip", -80.0f);
    // The sum is now -86 dB, and the result is exactly zero, not the tiny gain the power formula
    // would give.
    EXPECT_EQ(source_->EffectiveVolume(), 0.0f);
    // BgMusic hangs directly under Master, so Clip's -80 dB does not reach it.
    EXPECT_EQ(mixer->GroupGain("BgMusic"), AudioMixer::DbToGain(-6.0f));
    source_->SetMute(true);
    // Clip is back at 0 dB, so the volume would be audible again; the zero below comes from the
    // mute alone.
    mixer->ClearFloat("Volume_Clip");
    EXPECT_EQ(source_->EffectiveVolume(), 0.0f);
}

TEST(AudioMixerTest, BadContentIsLoggedAndSkipped) {
    int errors = 0;
    // With no fixture here, errors are counted through a direct subscription. The callback holds a
    // reference to a local variable, so it must be unsubscribed before the test returns.
    const int id =
        Log::Subscribe([&](const std::string&, const std::string&, LogType t) { errors += t == LogType::Error; });
    auto mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({
        "name": "Main", "parameters": [{"name": "a"}, {"name": "a"}, {"default": 1}],
        "groups": [{"name": "Late", "parent": "Missing"}, {"name": "Clip", "volumeParameter": "b"}]
    })"));
    Log::Unsubscribe(id);
    ASSERT_TRUE(mixer);
    // One error for each bad entry: the repeated "a", the parameter without a name, the missing
    // parent and the unknown parameter "b". Late is dropped for its parent, while Clip is kept
    // despite its bad parameter.
    EXPECT_EQ(errors, 4);
    EXPECT_FALSE(mixer->FindGroup("Late"));
    EXPECT_TRUE(mixer->FindGroup("Clip"));
    // A clip without a length is refused, since its end could not be timed.
    EXPECT_FALSE(AudioClip::FromJson(nlohmann::json::parse(R"({"name": "order"})")));
    auto clip = AudioClip::FromJson(nlohmann::json::parse(R"({"name": "order", "length": 2.5})"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length, 2.5f);
}

}  // namespace
