#pragma once

#include <string>
#include <string_view>

#include "core/LMonoSingleton.h"
#include "engine/animation/Animator.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "simulation/EIKLimit.h"

// The player's animation front: the state machine's parameters, the hand props, the order
// animation and a hand kept on a carried dish.
class PlayerAniState : public LMonoSingleton<PlayerAniState> {
public:
    static constexpr const char* IsWalking = "IsWalking";
    static constexpr const char* IsCarry = "IsCarry";
    static constexpr const char* IsPutUp = "IsPutUp";
    static constexpr const char* IsOrder = "IsOrder";
    static constexpr const char* IsChop = "IsChop";
    static constexpr const char* IsFry = "IsFry";
    static constexpr const char* IsThinking = "IsThinking";
    static constexpr const char* IsShake = "IsShake";
    static constexpr const char* IsOven = "IsOven";
    static constexpr const char* IsFridge = "IsFridge";
    static constexpr const char* IsHoldWalk = "IsHoldWalk";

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
    EIKLimit _curIKLimit = EIKLimit::None;
    engine::Handle<engine::Transform> _propTra;
    // The state machine of the actors' bundle the animator runs, when the scene gives it none.
    std::string _controllerName = "Player";

    // The state hash of "idle".
    static inline const int IdleHash = engine::Animator::StringToHash("idle");

    void Awake() override;
    void Start() override;

    void CrossAni(int hashIndex, float fadeTime);
    void SwitchDefault();
    void SwitchState(std::string_view name, bool value);
    void SwitchState(std::string_view name, float value);
    void SetIKWeight(EIKLimit ikPos) { _curIKLimit = ikPos; }
    void PlayOrderAni();
    bool IsPlayOrder() const;
    void StopOrderAni();
    void ClearPlayerAniState();
    // The animator's IK pass: a hand kept on its target.
    void OnAnimatorIK(int layerIndex);
    // The animator, bound to its state machine when that has come meanwhile.
    engine::Animator* Bound();

private:
    // With loadBundle the actors' bundle is read when the state machine is not there yet.
    void BindController(bool loadBundle);
};
