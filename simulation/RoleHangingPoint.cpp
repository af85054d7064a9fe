/*
 * Puts the right hand of a character on the point where its dish is held. The registry entry
 * exposes the fields and the OnAnimatorIK message by name; the handler reads the limit and the
 * hold point from the NPCBase on the direct parent, then writes the pose to the animator.
 */
#include "simulation/RoleHangingPoint.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/NPCBase.h"

namespace {
const bool registered = engine::TypeRegistry::Register<RoleHangingPoint>("RoleHangingPoint")
                            .Field("_animator", &RoleHangingPoint::_animator)
                            .Field("_headTopPos", &RoleHangingPoint::_headTopPos)
                            .Field("_holdFoodPoint", &RoleHangingPoint::_holdFoodPoint)
                            .Field("_prop_knife", &RoleHangingPoint::_prop_knife)
                            .Field("_prop_pot", &RoleHangingPoint::_prop_pot)
                            .Field("_prop_pencil", &RoleHangingPoint::_prop_pencil)
                            .Field("_prop_board", &RoleHangingPoint::_prop_board)
                            .Message("OnAnimatorIK", &RoleHangingPoint::OnAnimatorIK)
                            .Done();
}  // namespace

void RoleHangingPoint::OnAnimatorIK(int layerIndex) {
    // Layer 0 alone is handled, so further layers sending the message do not set the goal again.
    if (layerIndex != 0) return;
    engine::Animator* animator = _animator.Get();
    engine::Transform* parent = transform()->parent();
    const NPCBase* npc = parent ? parent->gameObject()->GetComponent<NPCBase>() : nullptr;
    if (!animator || !npc || npc->_curIKLimit != EIKLimit::RightHand) return;
    // Without a hold point the function returns before any weight is raised.
    const engine::Transform* hold = npc->_holdFoodPos.Get();
    if (!hold) return;
    animator->SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 1.0f);
    animator->SetIKRotationWeight(engine::AvatarIKGoal::RightHand, 1.0f);
    animator->SetIKPosition(engine::AvatarIKGoal::RightHand, hold->position());
    animator->SetIKRotation(engine::AvatarIKGoal::RightHand, hold->rotation());
}
