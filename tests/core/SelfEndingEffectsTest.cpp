/*
 * Runs effects and sounds in game time and checks when their self-ending components hand the
 * object to CEffectPools, destroy it or switch it off. Each test fills an inactive object,
 * switches it on and steps frames until the object or its source goes off. Expected times are
 * windows, not exact values, because the components look at their particles or sound at intervals.
 * The lower bound proves that nothing ends early, the upper one that the next check catches it.
 * SoundEnding builds on the same fixture and adds audio sources.
 */
#include <gtest/gtest.h>

#include "core/CEffectPools.h"
#include "core/selfending/EffectAutoDestroy.h"
#include "core/selfending/EffectAutoDisable.h"
#include "core/selfending/SoundAutoDestroy.h"
#include "core/selfending/SoundAutoStop.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "support/GameFixture.h"

using engine::Handle;
using engine::ParticleSystem;
using engine::SceneObject;

namespace {

// Serves as both the ResGID of the ended object and the key Pooled looks up; the two have to match
// for the counts to mean anything.
constexpr int kGid = 4242;

// The self-ending components live in a sub-folder of core/; content finds them by name only.
TEST(SelfEndingTypes, TheSubFolderComponentsAreBuiltAndRegisteredByName) {
    using engine::TypeRegistry;
    const struct {
        const char* name;
        const engine::ComponentType* type;
    } cases[] = {
        {"EffectAutoDestroy", TypeRegistry::Find<EffectAutoDestroy>()},
        {"EffectAutoDisable", TypeRegistry::Find<EffectAutoDisable>()},
        {"SoundAutoDestroy", TypeRegistry::Find<SoundAutoDestroy>()},
        {"SoundAutoStop", TypeRegistry::Find<SoundAutoStop>()},
    };
    for (const auto& c : cases) {
        // Checked first, because two failed lookups would both be null and compare equal below.
        ASSERT_NE(c.type, nullptr) << c.name;
        EXPECT_EQ(TypeRegistry::Find(c.name), c.type) << c.name;
    }
}

class SelfEnding : public GameFixture {
protected:
    // The pools exist, and have been through one frame, before a test creates its first effect.
    void SetUp() override {
        GameFixture::SetUp();
        pools = SceneObject::Create("EffectPools")->AddComponent<CEffectPools>();
        engine_->Step();
    }

    // A particle system that plays once: emits for `emit` seconds, particles live `life` more.
    static ParticleSystem* AddBurst(SceneObject* go, float emit, float life, bool loop = false) {
        // The last particle dies about emit + life seconds after the start, for example 0.5 + 0.3
        // = 0.8 s. With loop set the emission does not end, and only a time limit can stop the
        // effect.
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetLoop(loop);
        ps->SetDuration(emit);
        ps->SetStartLifetime(life);
        return ps;
    }
    // An inactive effect object to fill before it starts.
    static SceneObject* NewEffect(const char* name) {
        // Fields such as ResGID and PutInPools are filled in between AddComponent and
        // SetActive(true), so the component already sees them when it starts.
        SceneObject* go = SceneObject::Create(name);
        go->SetActive(false);
        return go;
    }
    // Looks up with find, since operator[] would add an empty pool to the map under test. No pool
    // yet counts as zero.
    int Pooled(int gid = kGid) const {
        auto it = pools->dictPools.find(gid);
        return it == pools->dictPools.end() ? 0 : it->second.size();
    }
    // Seconds of game time until the condition holds, checked each frame; -1 past `limit`.
    template <class F>
    float SecondsUntil(F done, float limit) {
        // Steps before it checks, so the result is at least one frame and up to a frame late. The
        // -1 fails the lower bounds of the callers, so a timeout cannot pass as a quick end. Game
        // time has to advance, or the loop would not finish.
        const float start = engine::Time::time();
        while (engine::Time::time() - start < limit) {
            engine_->Step();
            if (done()) return engine::Time::time() - start;
        }
        return -1.0f;
    }

    CEffectPools* pools = nullptr;
};

TEST_F(SelfEnding, AnEffectGoesBackToThePoolOnceItsParticlesHaveDied) {
    SceneObject* fx = NewEffect("UpSuccess");
    AddBurst(fx, 0.5f, 0.3f);
    // This child is done after 0.4 s, so the 0.8 s of the parent's own system decides when the
    // whole effect ends.
    AddBurst(SceneObject::Create("Sparks", fx), 0.2f, 0.2f);
    auto* ender = fx->AddComponent<EffectAutoDestroy>();
    ender->ResGID = kGid;
    ender->PutInPools = true;
    // A handle turns false once its object is destroyed, where a plain pointer would be left
    // dangling.
    const Handle<EffectAutoDestroy> enderHandle(ender);
    fx->SetActive(true);

    const float took = SecondsUntil([&] { return !fx->activeSelf(); }, 5.0f);
    EXPECT_GT(took, 0.8f);  // 0.5 s of emission plus 0.3 s of particle life
    EXPECT_LT(took, 1.0f);
    EXPECT_EQ(Pooled(), 1);
    engine_->Step();
    EXPECT_FALSE(enderHandle);  // removed itself: whoever reuses the object adds a new one
    // Only the ending component is gone; the particle system stays on the object for its next use.
    EXPECT_EQ(fx->GetComponents<ParticleSystem>().size(), 1u);
}

TEST_F(SelfEnding, ParticlesThatNeverDieAreCutAtTheTimeLimit) {
    SceneObject* fx = NewEffect("Loop");
    AddBurst(fx, 1.0f, 1.0f, true);
    auto* ender = fx->AddComponent<EffectAutoDestroy>();
    ender->ResGID = kGid;
    ender->PutInPools = true;
    fx->SetActive(true);
    const float took = SecondsUntil([&] { return !fx->activeSelf(); }, 10.0f);
    // Emission never stops, so the end comes from the component's own limit of about 3 s, which
    // this test leaves at its default.
    EXPECT_GT(took, 3.0f);
    EXPECT_LT(took, 3.2f);
    EXPECT_EQ(Pooled(), 1);
}

TEST_F(SelfEnding, SwitchingTheEffectOffHandsItBackExactlyOnce) {
    SceneObject* fx = NewEffect("Switched");
    AddBurst(fx, 2.0f, 1.0f);
    auto* ender = fx->AddComponent<EffectAutoDestroy>();
    ender->ResGID = kGid;
    ender->PutInPools = true;
    fx->SetActive(true);
    engine_->RunGameSeconds(0.3);

    fx->SetActive(false);
    // No frame has passed since the switch, so the hand-back happens within SetActive(false)
    // itself.
    EXPECT_EQ(Pooled(), 1);
    fx->SetActive(true);
    fx->SetActive(false);
    // Four seconds are longer than the 2 + 1 s the particles could last and than the 3 s limit, so
    // a leftover routine would have added a second entry by now.
    engine_->RunGameSeconds(4.0);
    EXPECT_EQ(Pooled(), 1);
}

TEST_F(SelfEnding, WithoutPoolingDeadSystemsGoAtOnceAndThenTheObject) {
    SceneObject* fx = NewEffect("NoPool");
    // Siblings: a system counts its children's particles as its own.
    ParticleSystem* quick = AddBurst(SceneObject::Create("Quick", fx), 0.1f, 0.1f);
    // Quick is finished after 0.2 s and Slow after 1.5 s. The check at 0.6 s falls between the
    // two, the one at 1.8 s after both.
    AddBurst(SceneObject::Create("Slow", fx), 1.0f, 0.5f);
    fx->AddComponent<EffectAutoDestroy>();  // PutInPools is off by default
    const Handle<ParticleSystem> quickHandle(quick);
    const Handle<SceneObject> fxHandle(fx);
    fx->SetActive(true);

    engine_->RunGameSeconds(0.6);
    EXPECT_FALSE(quickHandle);
    // Losing one finished system must not take the object along while another is still playing.
    ASSERT_TRUE(fxHandle);
    engine_->RunGameSeconds(1.2);
    EXPECT_FALSE(fxHandle);
    EXPECT_EQ(Pooled(), 0);
}

TEST_F(SelfEnding, ClosedPoolsDestroyTheEffect) {
    pools->_isOpen = false;
    SceneObject* fx = NewEffect("Closed");
    AddBurst(fx, 0.1f, 0.1f);
    auto* ender = fx->AddComponent<EffectAutoDestroy>();
    // Pooling is asked for, but the closed pools do not take the effect, so it is destroyed as if
    // the flag were off.
    ender->PutInPools = true;
    const Handle<SceneObject> fxHandle(fx);
    fx->SetActive(true);
    engine_->RunGameSeconds(1.0);
    EXPECT_FALSE(fxHandle);
}

TEST_F(SelfEnding, AutoDisableSwitchesOffWhenTheListedSystemsDieOrAtItsLimit) {
    SceneObject* empty = NewEffect("EmptyList");
    // With nothing listed there is nothing to wait for, so the first check switches the object
    // off.
    empty->AddComponent<EffectAutoDisable>();
    empty->SetActive(true);
    const float emptyTook = SecondsUntil([&] { return !empty->activeSelf(); }, 1.0f);
    EXPECT_GT(emptyTook, 0.0f);
    EXPECT_LT(emptyTook, 0.15f);  // at the first check

    SceneObject* fx = NewEffect("Listed");
    ParticleSystem* burst = AddBurst(fx, 0.4f, 0.2f);
    // Only systems listed in pars are watched. This one lasts 0.4 + 0.2 = 0.6 s, and the window
    // above that leaves room for the next check.
    fx->AddComponent<EffectAutoDisable>()->pars.emplace_back(burst);
    fx->SetActive(true);
    const float took = SecondsUntil([&] { return !fx->activeSelf(); }, 2.0f);
    EXPECT_GT(took, 0.6f);
    EXPECT_LT(took, 0.75f);

    SceneObject* looping = NewEffect("Looping");
    auto* disabler = looping->AddComponent<EffectAutoDisable>();
    disabler->pars.emplace_back(AddBurst(looping, 1.0f, 1.0f, true));
    disabler->maxDelayTime = 2.0f;
    looping->SetActive(true);
    engine_->RunGameSeconds(1.5);
    looping->SetActive(false);
    looping->SetActive(true);  // each enabling starts the limit over
    const float loopTook = SecondsUntil([&] { return !looping->activeSelf(); }, 5.0f);
    // Had the limit gone on from the first enabling, 1.5 of its 2 s would be used up and the
    // object would go off after about 0.5 s.
    EXPECT_GT(loopTook, 2.0f);
    EXPECT_LT(loopTook, 2.2f);
}

class SoundEnding : public SelfEnding {
protected:
    // The object is returned inactive, so the clip is in place before the source wakes and, unless
    // told otherwise, starts to play.
    engine::AudioSource* NewSound(const char* name, float clipSeconds) {
        SceneObject* go = NewEffect(name);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->SetClip(engine::AudioClip::Create(name, clipSeconds));
        return source;
    }
};

TEST_F(SoundEnding, ASoundGoesBackAtTheFirstCheckAfterItsClipEndsOrIsCutAtEightSeconds) {
    struct Case {
        float clip;
        float low, high;
    };
    // The 1.23 s clip ends by itself between two checks and is noticed at the next one. The 20 s
    // clip is still playing when the limit cuts it.
    const Case cases[] = {{1.23f, 1.24f, 1.36f}, {20.0f, 8.0f, 8.15f}};
    for (const auto& c : cases) {
        engine::AudioSource* source = NewSound("Coin", c.clip);
        SceneObject* go = source->gameObject();
        auto* ender = go->AddComponent<SoundAutoDestroy>();
        ender->ResGID = kGid;
        const Handle<SoundAutoDestroy> enderHandle(ender);
        go->SetActive(true);  // plays on awake
        // Both cases use the same pool, so the second one starts with the first sound already in
        // it.
        const int before = Pooled();
        const float took = SecondsUntil([&] { return !go->activeSelf(); }, 12.0f);
        EXPECT_GT(took, c.low) << c.clip;
        EXPECT_LT(took, c.high) << c.clip;
        EXPECT_EQ(Pooled(), before + 1) << c.clip;
        engine_->Step();
        EXPECT_FALSE(enderHandle) << c.clip;
    }
}

TEST_F(SoundEnding, ReEnablingWatchesAgainWithoutRenewingTheLimit) {
    engine::AudioSource* source = NewSound("Music", 20.0f);
    SceneObject* go = source->gameObject();
    go->AddComponent<SoundAutoDestroy>()->ResGID = kGid;
    go->SetActive(true);
    engine_->RunGameSeconds(3.0);
    go->SetActive(false);  // nothing counts while it is off: the routine stopped
    // Unlike EffectAutoDestroy, switching a sound off does not hand it back.
    EXPECT_EQ(Pooled(), 0);
    engine_->RunGameSeconds(1.0);
    go->SetActive(true);  // plays again from the start
    const float took = SecondsUntil([&] { return !go->activeSelf(); }, 12.0f);
    // The limit is a point in time: 3 s of playing and 1 s switched off leave about 4 of the 8 s.
    // Renewed on enabling, it would take 8 s; counting only the playing time, 5 s.
    EXPECT_GT(took, 3.9f);  // the 8 s limit set at the start, about 4 s from here
    EXPECT_LT(took, 4.1f);
    EXPECT_EQ(Pooled(), 1);
}

TEST_F(SoundEnding, WithoutAPoolServiceTheSoundObjectIsDestroyed) {
    // The fixture's pools pointer is dangling from here on, so this test must not call Pooled.
    SceneObject::DestroyImmediate(pools->gameObject());
    engine::AudioSource* source = NewSound("Click", 0.2f);
    const Handle<SceneObject> go(source->gameObject());
    source->gameObject()->AddComponent<SoundAutoDestroy>();
    source->gameObject()->SetActive(true);
    engine_->RunGameSeconds(1.0);
    EXPECT_FALSE(go);
}

TEST_F(SoundEnding, AutoStopStopsAndSwitchesOffTheWatchedSource) {
    engine::AudioSource* source = NewSound("Fryer", 10.0f);
    source->SetPlayOnAwake(false);
    SceneObject* go = source->gameObject();
    auto* stopper = go->AddComponent<SoundAutoStop>();
    go->SetActive(true);
    source->Play();
    EXPECT_FALSE(stopper->isPlaying());  // no source given yet
    engine_->RunGameSeconds(1.0);
    EXPECT_TRUE(source->isPlaying());  // nothing watched before InitAutoStopSound

    // The clip lasts 10 s, so stopping within the window below can only come from the 1 s limit.
    stopper->InitAutoStopSound(source, 1.0f);
    EXPECT_EQ(stopper->audioSound(), source);
    // Waits for the source and not for the object, since this component switches off only the
    // AudioSource.
    const float took = SecondsUntil([&] { return !source->enabled(); }, 5.0f);
    EXPECT_GT(took, 1.0f);
    EXPECT_LT(took, 1.6f);  // checked every half second
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(go->activeSelf());  // the object stays

    // PlaySound switches it back on and plays it, with the component's own 3 s limit.
    stopper->PlaySound(false);
    EXPECT_TRUE(source->enabled());
    EXPECT_TRUE(source->isPlaying());
    const float again = SecondsUntil([&] { return !source->enabled(); }, 6.0f);
    EXPECT_GT(again, 3.0f);
    EXPECT_LT(again, 3.6f);
}

TEST_F(SoundEnding, AutoStopLeavesLoopsAndAPlayingSourceAlone) {
    engine::AudioSource* loop = NewSound("Chop", 1.0f);
    loop->SetLoop(true);
    auto* stopper = loop->gameObject()->AddComponent<SoundAutoStop>();
    loop->gameObject()->SetActive(true);
    stopper->InitAutoStopSound(loop, 0.5f);
    // Four times the limit of 0.5 s, so a watched source would have been stopped long ago.
    engine_->RunGameSeconds(2.0);
    EXPECT_TRUE(loop->isPlaying());  // a looping source is not watched

    engine::AudioSource* shot = NewSound("Bell", 10.0f);
    auto* bell = shot->gameObject()->AddComponent<SoundAutoStop>();
    shot->gameObject()->SetActive(true);
    bell->InitAutoStopSound(shot, 5.0f);
    engine_->RunGameSeconds(1.0);
    // About 1 s into the clip. The position tells going on, which moves it past this value, from
    // starting over, which drops it below.
    const float timeBefore = shot->time();
    bell->PlaySound(false);  // already playing: only the limit is renewed
    engine_->Step();
    EXPECT_GT(shot->time(), timeBefore);
    bell->PlaySound(true);  // from the start
    EXPECT_LT(shot->time(), timeBefore);

    bell->StopSound();
    EXPECT_FALSE(shot->isPlaying());
    EXPECT_FALSE(shot->enabled());
    bell->StopSound();  // already off: nothing
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
