#pragma once

#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// A pet wandering among the restaurant's furniture slots: it walks to a slot, idles in a random
// state for a while, and walks again.
class PetBase : public engine::Component {
public:
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::NavMeshAgent> _agent;
    // Idle states are 0 .. _changeAniCount - 1.
    int _changeAniCount = 3;
    // The "AnimState" value of walking.
    int _walkIndex = 3;
    // Seconds of idling before it walks again.
    int _changeAniInterval = 5;
    int _curAnimIndex = 0;
    bool _isActive = false;
    float _preRandomTime = 0.0f;

    void Awake() override;
    // Starts at the pet point and walks off.
    void PetInit();
    // Walks to a slot drawn among the restaurant's slots; stays idle when there is none.
    void MoveToRandomPos();
    virtual void MoveToTarget(glm::vec3 pos);
    void SetAnimState(int aniIndex);
    void SetIdleAnim() { SetAnimState(0); }
    void SetWalkAnim() { SetAnimState(_walkIndex); }
    void RandomChangeAnim();
    // Stops and goes back to the pool.
    void Recycle();
    void FixedUpdate() override;
};
