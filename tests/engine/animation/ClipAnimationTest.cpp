/*
 * Drives clip animation and skeleton tracks by stepping the engine a chosen number of frames, then
 * compares playback state with times worked out by hand. Two fixtures each build a scene object
 * with the component under test. What happens during the steps is gathered in a list, by message
 * calls for clip events and by a complete listener for skeleton tracks, so order and count can be
 * checked afterwards. Event collection and JSON loading are tested directly on the data types,
 * with no engine running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Sits on the same object as the Animation and records every Knock with its argument, so a test
// can compare the number, order and source of the events in one vector.
class ClipReceiver : public Component {
public:
    std::vector<std::string> calls;
    void Knock(int n) { calls.push_back("Knock " + std::to_string(n)); }
};

// Initializing this constant performs the registration before any test body runs. It ties the
// string "Knock" in the clip events to the member function; the bool exists to give the call a
// place at namespace scope.
const bool registered =
    TypeRegistry::Register<ClipReceiver>("ClipReceiver").Message("Knock", &ClipReceiver::Knock).Done();

// Legacy clip animation, as on the appliances.
class LegacyAnimation : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object_ = SceneObject::Create("oven");
        receiver_ = object_->AddComponent<ClipReceiver>();
        animation_ = object_->AddComponent<Animation>();
        AnimationClip open("open", 0.5f, WrapMode::Once);
        // The event lies exactly on the clip's end, 0.5 s or 30 frames, the boundary where a Once
        // clip stops.
        open.AddEvent({0.5f, "Knock", 1});
        animation_->AddClip(open);
        AnimationClip chop("chop", 0.4f, WrapMode::Loop);
        chop.AddEvent({0.2f, "Knock", 2});
        animation_->AddClip(chop);
        animation_->AddClip(AnimationClip("hold", 0.25f, WrapMode::ClampForever));
        animation_->AddClip(AnimationClip("swing", 1.0f, WrapMode::Default));
    }
    SceneObject* object_ = nullptr;
    ClipReceiver* receiver_ = nullptr;
    Animation* animation_ = nullptr;
};

// Frame counts sit on either side of the end: 29 frames are 0.483 s of the 0.5 s clip, 30 reach
// it. The Default clip ends like a Once clip, while Loop and ClampForever still count as playing
// after 5 s.
TEST_F(LegacyAnimation, IsPlayingFollowsEachWrapModeOverTime) {
    struct Case {
        const char* clip;
        int frames;
        bool playing;
    };
    // 1/60 s frames; each clip is started fresh.
    const Case cases[] = {{"open", 29, true},  {"open", 30, false}, {"chop", 300, true},
                          {"hold", 300, true}, {"swing", 59, true}, {"swing", 60, false}};
    for (const Case& c : cases) {
        // Play leaves a running clip where it is, so without this Stop the second "swing" case
        // would carry on from frame 59 instead of starting at zero.
        animation_->Stop();
        ASSERT_TRUE(animation_->Play(c.clip));
        engine_->RunFrames(c.frames);
        EXPECT_EQ(animation_->IsPlaying(c.clip), c.playing) << c.clip << " after " << c.frames << " frames";
        EXPECT_EQ(animation_->isPlaying(), c.playing) << c.clip;
    }
    // A clip that ran out rewinds.
    EXPECT_EQ(animation_->GetTime("swing"), 0.0f);
}

TEST_F(LegacyAnimation, PlayStopsTheOthersAndDoesNotRewindAPlayingClip) {
    animation_->Play("chop");
    // 12 frames are 0.2 s, halfway through the 0.4 s loop, so a rewind by the next Play would show
    // as a changed time.
    engine_->RunFrames(12);
    const float t = animation_->GetTime("chop");
    EXPECT_NEAR(t, 0.2f, 1e-5f);
    animation_->Play("chop");
    EXPECT_EQ(animation_->GetTime("chop"), t);
    animation_->Play("hold");
    EXPECT_FALSE(animation_->IsPlaying("chop"));
    // Being stopped by another clip's Play also rewinds, just as running out does.
    EXPECT_EQ(animation_->GetTime("chop"), 0.0f);
    animation_->Stop("hold");
    EXPECT_FALSE(animation_->isPlaying());

    EXPECT_FALSE(animation_->Play("fry"));
    EXPECT_TRUE(Logged(LogType::Warning, "clip \"fry\" could not be found"));
}

TEST_F(LegacyAnimation, ClipEventsFireOncePerPassAndAtTheEndOfAOnceClip) {
    animation_->Play("open");
    // Twice the clip's length, so both a skipped end event and a repeated one would show in the
    // list.
    engine_->RunFrames(60);
    EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Knock 1"}));
    receiver_->calls.clear();
    animation_->Play("chop");
    engine_->RunFrames(60);  // 1 s of a 0.4 s loop: at 0.2, 0.6 and 1.0
    EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Knock 2", "Knock 2", "Knock 2"}));
}

TEST_F(LegacyAnimation, TheDefaultClipPlaysWhenEnabled) {
    animation_->SetClip("chop");
    // Switching the object off and on produces the enable that starts the default clip.
    object_->SetActive(false);
    object_->SetActive(true);
    EXPECT_TRUE(animation_->IsPlaying("chop"));
    animation_->SetPlayAutomatically(false);
    // Ends the "chop" started by the first enable, so the last check depends on the second enable
    // alone.
    animation_->Stop();
    object_->SetActive(false);
    object_->SetActive(true);
    EXPECT_FALSE(animation_->isPlaying());
}

TEST(AnimationClipEvents, PingPongFiresOnTheWayThereAndBack) {
    AnimationClip clip("door", 1.0f, WrapMode::PingPong);
    clip.AddEvent({0.25f, "Knock", 1});
    clip.AddEvent({1.0f, "Knock", 2});
    std::vector<AnimationClip::Firing> out;
    clip.CollectEvents(0.0, 4.0, true, WrapMode::PingPong, out);
    std::vector<double> at;
    for (const auto& f : out) at.push_back(f.at);
    EXPECT_EQ(at, (std::vector<double>{0.25, 1.0, 1.75, 2.25, 3.0, 3.75}));
}

TEST(AnimationClipEvents, ClipFromJsonReadsModesAndEvents) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(
        R"({"name": "lift", "length": 1, "wrapMode": "clampForever",
            "events": [{"time": 0.5, "normalized": true, "function": "Knock", "int": 3}, {"time": 1}]})"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->wrapMode, WrapMode::ClampForever);
    ASSERT_EQ(clip->events.size(), 1u);  // the event without a function is dropped
    // A normalized time is a fraction of the clip, which is why SecondsIn needs the length: 0.5 of
    // 1 s gives 0.5 s.
    EXPECT_EQ(clip->events[0].SecondsIn(clip->length), 0.5f);
    EXPECT_EQ(std::get<int>(clip->events[0].parameter), 3);
    EXPECT_FALSE(AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "x", "length": -1})")));
}

// The 2-D skeletal animation of the UI.
class Skeleton : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto data = std::make_shared<SkeletonData>("coin");
        data->AddAnimation("money fly", 1.2f);
        data->AddAnimation("idle", 0.5f);
        skeleton_ = SceneObject::Create("fly")->AddComponent<SkeletonAnimation>();
        skeleton_->SetSkeletonData(data);
        // Track, name and frame number go into one string, so a single comparison such as "0 money
        // fly @36" checks what completed and when.
        skeleton_->AddCompleteListener([this](int track, const std::string& name) {
            completed_.push_back(std::to_string(track) + " " + name + " @" + std::to_string(Time::frameCount()));
        });
    }
    SkeletonAnimation* skeleton_ = nullptr;
    std::vector<std::string> completed_;
};

TEST_F(Skeleton, ANonLoopingAnimationCompletesOnceAfterItsLengthOverTheTimeScale) {
    skeleton_->SetTimeScale(2.0f);
    ASSERT_TRUE(skeleton_->SetAnimation(0, "money fly", false));
    // The duration is reported unscaled, so the caller divides by the time scale: 1.2 / 2 = 0.6 s.
    EXPECT_NEAR(skeleton_->GetAnimationDuration(0) / skeleton_->timeScale(), 0.6f, 1e-6f);
    engine_->RunFrames(35);
    EXPECT_TRUE(completed_.empty());
    engine_->Step();  // 36 frames = 0.6 s
    EXPECT_EQ(completed_, (std::vector<std::string>{"0 money fly @36"}));
    engine_->RunFrames(60);
    EXPECT_EQ(completed_.size(), 1u);
    EXPECT_EQ(skeleton_->GetCurrentAnimation(0), "money fly");  // held, complete
    EXPECT_TRUE(skeleton_->IsComplete(0));
}

// In 90 frames the 0.5 s loop completes at 0.5, 1.0 and 1.5 s, the last on the final frame, while
// the 1.2 s animation completes once.
TEST_F(Skeleton, LoopingTracksCompleteEveryLoopAndTracksAreIndependent) {
    skeleton_->SetAnimation(0, "idle", true);
    skeleton_->SetAnimation(1, "money fly", false);
    engine_->RunFrames(90);  // 1.5 s
    int idle = 0, fly = 0;
    for (const auto& c : completed_) {
        // rfind with position 0 can match only at the start, making it a prefix test that ignores
        // the frame suffix; the bool adds 0 or 1.
        idle += c.rfind("0 idle", 0) == 0;
        fly += c.rfind("1 money fly", 0) == 0;
    }
    EXPECT_EQ(idle, 3);
    EXPECT_EQ(fly, 1);
    skeleton_->ClearTrack(0);
    // A cleared track reports an empty name, and the neighbouring track keeps its animation.
    EXPECT_EQ(skeleton_->GetCurrentAnimation(0), "");
    EXPECT_EQ(skeleton_->GetCurrentAnimation(1), "money fly");
}

TEST_F(Skeleton, UnknownAnimationsAndTracksAreLoggedAndChangeNothing) {
    skeleton_->SetAnimation(0, "idle", true);
    EXPECT_FALSE(skeleton_->SetAnimation(0, "1 fly", false));
    EXPECT_TRUE(Logged(LogType::Error, "animation not found: 1 fly"));
    EXPECT_EQ(skeleton_->GetCurrentAnimation(0), "idle");
    // Track numbers are bounded above as well as below; storage grown to fit this index would need
    // over a billion entries.
    EXPECT_FALSE(skeleton_->SetAnimation(1 << 30, "idle", true));
    EXPECT_FALSE(skeleton_->SetAnimation(-1, "idle", true));
}

TEST_F(Skeleton, AListenerMayReplaceTheAnimation) {
    // Runs in addition to the fixture's listener and sets a new animation on the very track whose
    // completion is being reported, so the notifying code has to cope with the track changing
    // under it.
    skeleton_->AddCompleteListener([this](int track, const std::string& name) {
        if (name == "money fly") skeleton_->SetAnimation(track, "idle", true);
    });
    skeleton_->SetAnimation(0, "money fly", false);
    // 1.2 s is 72 frames; the extra one updates the track once more after the replacement.
    engine_->RunFrames(73);
    EXPECT_EQ(skeleton_->GetCurrentAnimation(0), "idle");
    EXPECT_TRUE(skeleton_->IsLooping(0));
}

// Animations may be an object mapping name to length, or an array of objects with a name and a
// duration.
TEST(SkeletonDataJson, ReadsAnimationLengthsInEitherForm) {
    auto a = SkeletonData::FromJson(nlohmann::json::parse(R"({"name": "coin", "animations": {"money fly": 1.2}})"));
    auto b = SkeletonData::FromJson(
        nlohmann::json::parse(R"({"name": "coin", "animations": [{"name": "1 fly", "duration": 0.8}]})"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->FindAnimation("money fly"), 1.2f);
    EXPECT_EQ(b->FindAnimation("1 fly"), 0.8f);
    EXPECT_FALSE(b->HasAnimation("money fly"));
}

}  // namespace
