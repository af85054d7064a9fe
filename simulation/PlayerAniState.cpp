/*
 * Drives one Animator through named parameters and switches the hand props to match. Parameter
 * writes go through Bound, which tries again to attach a state machine that was not there yet, so
 * callers may write before the actors' bundle has come. PlayOrderAni and StopOrderAni are a pair
 * over sound, pencil, board and the order flag, and IsPlayOrder reads that flag back from the
 * animator. The IK pass follows _curIKLimit, which is set from outside, for instance when
 * PlayerTrigger puts a dish in the hand.
 */
#include "simulation/PlayerAniState.h"

#include "core/ToolClass.h"
#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/ActorAnimator.h"
#include "simulation/AudioManager.h"
#include "simulation/GameManager.h"
#include "simulation/PlayerTrigger.h"

namespace {
const bool named = engine::EnumNames<EIKLimit>::Set(
    {{"None", EIKLimit::None}, {"LeftHand", EIKLimit::LeftHand}, {"RightHand", EIKLimit::RightHand}});
const bool registered = engine::TypeRegistry::Register<PlayerAniState>("PlayerAniState")
                            .Field("_animator", &PlayerAniState::_animator)
                            .Field("_knife", &PlayerAniState::_knife)
                            .Field("_pot", &PlayerAniState::_pot)
                            .Field("_board", &PlayerAniState::_board)
                            .Field("_pencil", &PlayerAniState::_pencil)
                            .Field("_cup", &PlayerAniState::_cup)
                            .Field("_bindPos", &PlayerAniState::_bindPos)
                            .Field("_holdFoodPos", &PlayerAniState::_holdFoodPos)
                            .Field("_propTra", &PlayerAniState::_propTra)
                            .Field("_curIKLimit", &PlayerAniState::_curIKLimit)
                            .Field("_controllerName", &PlayerAniState::_controllerName)
                            .Message("OnAnimatorIK", &PlayerAniState::OnAnimatorIK)
                            .Done();

// A prop that was not assigned or has been destroyed is skipped, so callers need no check.
void Show(const engine::Handle<engine::SceneObject>& prop, bool show) {
    if (engine::SceneObject* go = prop.Get()) go->SetActive(show);
}
}  // namespace

void PlayerAniState::Awake() {
    LMonoSingleton<PlayerAniState>::Awake();
    // Awake takes only a state machine that is already loaded; reading the bundle is left to
    // Start.
    BindController(false);
}

void PlayerAniState::Start() { BindController(true); }

void PlayerAniState::BindController(bool loadBundle) {
    // The actors' bundle may come after the scene: tried again at Start and at the first writes.
    // The lift and the set-down end with their clips: without the state machine the first
    // pieces of a new restaurant, carried before any guest has brought the bundle, would not
    // be animated at all.
    ActorAnimator::Bind(_animator.Get(), _controllerName, loadBundle);
}

engine::Animator* PlayerAniState::Bound() {
    engine::Animator* animator = _animator.Get();
    // No bundle is read here, since this runs on ordinary parameter writes. The animator is
    // returned even if it still has no controller; whoever waits for a clip to end has to check
    // that too.
    if (animator && !animator->controller()) BindController(false);
    return animator;
}

void PlayerAniState::CrossAni(int hashIndex, float fadeTime) {
    if (engine::Animator* animator = Bound()) animator->CrossFade(hashIndex, fadeTime);
}

void PlayerAniState::SwitchDefault() { CrossAni(IdleHash, 0.0f); }

void PlayerAniState::SwitchState(std::string_view name, bool value) {
    engine::Animator* animator = Bound();
    // Compared first, so a caller that repeats the same value each frame, as PlayerMove::Move
    // does, writes only on a change.
    if (animator && animator->GetBool(name) != value) animator->SetBool(name, value);
}

void PlayerAniState::SwitchState(std::string_view name, float value) {
    engine::Animator* animator = Bound();
    if (animator && animator->GetFloat(name) != value) animator->SetFloat(name, value);
}

void PlayerAniState::PlayOrderAni() {
    AudioManager::Instance()->PlayAudioClip("order", true, 0.0f);
    Show(_pencil, true);
    Show(_board, true);
    SwitchState(IsOrder, true);
}

bool PlayerAniState::IsPlayOrder() const {
    const engine::Animator* animator = _animator.Get();
    return animator && animator->GetBool(IsOrder);
}

void PlayerAniState::StopOrderAni() {
    // The player is freed a moment later, and only when no screen besides the HUD is open.
    ToolClass::DTDelayMethod(0.5f, [] {
        // Looked up when the delay ends instead of captured, because the player may have been
        // destroyed in that half second.
        PlayerTrigger* trigger = PlayerTrigger::Find();
        if (trigger && trigger->GetActiveUICount() <= 1) GameManager::Instance()->SetPanGustureState(true);
    });
    AudioManager::Instance()->StopAudioClip();
    Show(_pencil, false);
    Show(_board, false);
    SwitchState(IsOrder, false);
}

void PlayerAniState::ClearPlayerAniState() {
    _curIKLimit = EIKLimit::None;
    // The flags are lowered before the cut to idle, else one still set could lead the state
    // machine straight out of idle again. IsWalking and IsPutUp are not touched.
    for (const char* name : {IsCarry, IsChop, IsFry, IsShake, IsOrder, IsThinking}) SwitchState(name, false);
    for (const auto* prop : {&_knife, &_pot, &_pencil, &_board, &_cup}) Show(*prop, false);
    CrossAni(IdleHash, 0.0f);
}

void PlayerAniState::OnAnimatorIK(int layerIndex) {
    engine::Animator* animator = _animator.Get();
    // Goals are written in layer 0's pass only, so further layers do not repeat them.
    if (layerIndex != 0 || !animator) return;
    switch (_curIKLimit) {
        case EIKLimit::RightHand:
            if (engine::Transform* hold = _holdFoodPos.Get()) {
                // Full weight puts the hand exactly on the hold point, in position and rotation;
                // the left hand below follows its prop in position only.
                animator->SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 1.0f);
                animator->SetIKRotationWeight(engine::AvatarIKGoal::RightHand, 1.0f);
                animator->SetIKPosition(engine::AvatarIKGoal::RightHand, hold->position());
                animator->SetIKRotation(engine::AvatarIKGoal::RightHand, hold->rotation());
            }
            break;
        case EIKLimit::LeftHand:
            if (engine::Transform* prop = _propTra.Get()) {
                animator->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 1.0f);
                animator->SetIKPosition(engine::AvatarIKGoal::LeftHand, prop->position());
            }
            break;
        case EIKLimit::None: break;
    }
}
