/*
 * Checks the particle buffer as calling code sees it: particles are emitted by hand, copied out,
 * changed, written back and then moved by the engine's steps. Emit works here without Play, so the
 * number of live particles is known exactly. Positions are in world or local space, depending on
 * the system's simulation space.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ParticleBuffer : public EngineFixture {
protected:
    // The object is inactive while the component is added and set up, since a system added to an
    // active object starts playing at once by default.
    ParticleSystem* Make(ParticleSimulationSpace space) {
        auto* o = SceneObject::Create("coins");
        o->transform()->SetPosition({1, 2, 3});
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->SetPlayOnAwake(false);
        p->SetStartLifetime(1.0f);
        p->SetStartSpeed(2.0f);
        p->SetSimulationSpace(space);
        o->SetActive(true);
        return p;
    }
};

TEST_F(ParticleBuffer, EmittedParticlesMoveAgeAndDie) {
    ParticleSystem* p = Make(ParticleSimulationSpace::World);
    p->SetMaxParticles(3);
    p->Emit(5);
    EXPECT_EQ(p->particleCount(), 3);  // capped
    EXPECT_TRUE(p->IsAlive());
    std::vector<Particle> live;
    ASSERT_EQ(p->GetParticles(live), 3);
    EXPECT_EQ(live[0].position, glm::vec3(1, 2, 3));  // born at the system, in world space
    EXPECT_EQ(live[0].velocity, glm::vec3(0, 0, 2));  // along the object's forward

    for (int i = 0; i < 30; ++i) engine_->Step();  // half a second
    p->GetParticles(live);
    EXPECT_NEAR(live[0].position.z, 3.0f + 2.0f * 0.5f, 0.05f);
    EXPECT_NEAR(live[0].remainingLifetime, 0.5f, 0.02f);
    // 62 steps in all, two more than the one-second lifetime needs, so rounding in the summed time
    // cannot keep a particle alive.
    for (int i = 0; i < 32; ++i) engine_->Step();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleBuffer, WrittenParticlesAreWhatTheNextStepMoves) {
    ParticleSystem* p = Make(ParticleSimulationSpace::Local);
    p->Emit(2);
    std::vector<Particle> live;
    p->GetParticles(live);
    EXPECT_EQ(live[0].position, glm::vec3(0.0f));  // local space: the system's origin
    // A pull: aim every particle at a point, and drop one by its lifetime.
    const glm::vec3 target(0, 0, -4);
    for (Particle& q : live) q.velocity = glm::normalize(target - q.position) * 4.0f;
    // A lifetime of zero marks the particle as dead, and SetParticles leaves it out of the count
    // straight away, without waiting for a step.
    live[1].remainingLifetime = 0.0f;
    live.push_back(Particle{});  // beyond count: ignored
    p->SetParticles(live, 2);
    EXPECT_EQ(p->particleCount(), 1);
    engine_->Step();
    p->GetParticles(live);
    // One step at speed 4 covers 4 / 60 = 0.067 towards the target, so z lies between -0.1 and 0.
    EXPECT_LT(live[0].position.z, 0.0f);
    EXPECT_GT(live[0].position.z, -0.1f);

    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    p->Emit(1);
    p->gameObject()->SetActive(false);
    EXPECT_EQ(p->particleCount(), 0);
}

}  // namespace
