#pragma once

#include "core/LMonoSingleton.h"
#include "engine/animation/Animator.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "simulation/EIKLimit.h"

// The player model's animator, hand props and carry anchors; the parameter names are the
// player controller's ("IsWalking", "IsCarry", ...).
class PlayerAniState : public LMonoSingleton<PlayerAniState> {
public:
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::SceneObject> _knife;
    engine::Handle<engine::SceneObject> _pot;
    engine::Handle<engine::SceneObject> _board;
    engine::Handle<engine::SceneObject> _pencil;
    engine::Handle<engine::SceneObject> _cup;
    // Where a carried box or piece of furniture is parented.
    engine::Handle<engine::Transform> _bindPos;
    // Where a carried dish is parented.
    engine::Handle<engine::Transform> _holdFoodPos;
    engine::Handle<engine::Transform> _propTra;
    EIKLimit _curIKLimit = EIKLimit::None;
};
