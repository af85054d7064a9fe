/*
 * Follows a particle system through play, stop, pause, clear and reactivation, counting frames at
 * 60 a second. Playing, emitting and being alive are separate states: emission can end while
 * particles live on, and IsAlive also looks at child systems unless told not to. The helper gives
 * each system a duration of 2 s and a particle lifetime of 1 s, and the frame counts in the tests
 * follow from those two numbers.
 */
#include <gtest/gtest.h>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Counts the stop messages, so a test can tell one call from none or several.
class StopListener : public Component {
public:
    int stopped = 0;
    void OnParticleSystemStopped() { ++stopped; }
};

// Runs during static initialisation, so the message name is tied to the method before any test
// adds the component.
const bool registered = TypeRegistry::Register<StopListener>("StopListener")
                            .Message("OnParticleSystemStopped", &StopListener::OnParticleSystemStopped)
                            .Done();

class Particles : public EngineFixture {
protected:
    // A looping burst with 1 s particles, as on the hand-cooking appliances.
    ParticleSystem* Make(SceneObject* parent = nullptr, bool loop = true) {
        auto* o = SceneObject::Create("fx", parent);
        // Kept inactive until play on awake is off; otherwise adding the component would start the
        // run before a test calls Play.
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->SetLoop(loop);
        p->SetDuration(2.0f);
        p->SetStartLifetime(1.0f);
        p->SetPlayOnAwake(false);
        o->SetActive(true);
        return p;
    }
};

TEST_F(Particles, AliveAfterStopUntilTheLastParticlesDie) {
    ParticleSystem* p = Make();
    EXPECT_FALSE(p->IsAlive());
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // 5 s, well past the 2 s duration, so only looping can keep emission going.
    engine_->RunFrames(300);  // looping: emits for ever
    EXPECT_TRUE(p->isEmitting());
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->IsAlive());
    // The youngest particles date from the stop and live 60 frames: alive after 59, gone on the
    // next.
    engine_->RunFrames(59);
    EXPECT_TRUE(p->IsAlive());
    engine_->Step();  // startLifetime after the stop
    EXPECT_FALSE(p->IsAlive());
    EXPECT_TRUE(p->isStopped());
}

TEST_F(Particles, ANonLoopingRunStopsItselfAfterItsDurationAndLifetime) {
    ParticleSystem* p = Make(nullptr, false);
    auto* listener = p->gameObject()->AddComponent<StopListener>();
    p->SetStopAction(ParticleSystem::StopAction::Callback);
    p->Play();
    engine_->RunFrames(120);  // 2 s: emission ends, particles live on
    EXPECT_FALSE(p->isEmitting());
    // A run that ends by itself counts as playing until its last particle dies, unlike one ended
    // by Stop, which is no longer playing at once.
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(p->IsAlive());
    engine_->RunFrames(59);
    EXPECT_TRUE(p->IsAlive());
    EXPECT_EQ(listener->stopped, 0);
    // Frame 180, which is the 2 s duration plus the 1 s lifetime. The listener hears of it in this
    // same step.
    engine_->Step();
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(listener->stopped, 1);
    // Further frames must not send the message again.
    engine_->RunFrames(10);
    EXPECT_EQ(listener->stopped, 1);
}

TEST_F(Particles, ClearAndStopWithClearEndAtOnce) {
    ParticleSystem* p = Make();
    p->Play();
    engine_->RunFrames(10);
    p->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(p->IsAlive());
    p->Play();
    engine_->RunFrames(10);
    // Stop alone would leave particles alive for up to a second; Clear removes them without a
    // step.
    p->Stop();
    p->Clear();
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(Particles, ChildrenFollowThePlayAndCountForIsAlive) {
    ParticleSystem* root = Make();
    ParticleSystem* child = Make(root->gameObject());
    child->SetStartLifetime(3.0f);
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    engine_->RunFrames(10);
    root->Stop();
    // 1.5 s after the stop: longer than the root's 1 s particles last, shorter than the child's 3
    // s.
    engine_->RunFrames(90);
    EXPECT_TRUE(root->IsAlive());  // the child's particles still live
    EXPECT_FALSE(root->IsAlive(false));
    root->Play(false);
    EXPECT_FALSE(child->isPlaying());
    child->gameObject()->SetActive(false);  // deactivating clears it
    EXPECT_FALSE(child->IsAlive());
}

TEST_F(Particles, PauseHoldsTheRunAndPlayResumesIt) {
    ParticleSystem* p = Make(nullptr, false);
    p->Play();
    engine_->RunFrames(60);
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_FALSE(p->isPlaying());
    // 10 s of paused frames, far beyond the 3 s run, must use up none of it.
    engine_->RunFrames(600);
    EXPECT_TRUE(p->IsAlive());
    p->Play();
    EXPECT_NEAR(p->time(), 1.0f, 1e-5f);
    // 1 s was played before the pause, so 2 s more finish the emission and the last particles.
    engine_->RunFrames(120);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(Particles, PlayOnAwakeRestartsEachTimeTheObjectIsActivated) {
    auto* o = SceneObject::Create("burst");
    auto* p = o->AddComponent<ParticleSystem>();
    EXPECT_TRUE(p->isPlaying());  // on by default
    engine_->RunFrames(30);
    o->SetActive(false);
    EXPECT_FALSE(p->IsAlive());
    o->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    // Activation begins a new run instead of resuming the half second already played.
    EXPECT_EQ(p->time(), 0.0f);
}

}  // namespace
