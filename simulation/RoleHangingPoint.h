#pragma once

#include "engine/animation/Animator.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

// The attachment points of a staff member's second skin (a direct child of the staff object):
// its animator, the head top for the panel, the dish hold point and the skin's props. Moves the
// right hand to the carried dish on the animator's inverse-kinematics pass.
class RoleHangingPoint : public engine::Component {
public:
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::Transform> _headTopPos;
    engine::Handle<engine::Transform> _holdFoodPoint;
    engine::Handle<engine::SceneObject> _prop_knife;
    engine::Handle<engine::SceneObject> _prop_pot;
    engine::Handle<engine::SceneObject> _prop_pencil;
    engine::Handle<engine::SceneObject> _prop_board;

    void OnAnimatorIK(int layerIndex);
};
