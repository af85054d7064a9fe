#pragma once

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "simulation/EGender.h"

// A guest (templates Guest_Man and Guest_Woman). Its life (walking, ordering, eating, paying)
// comes with the guests' own work; these are the parts its template sets.
class Guest : public engine::Component {
public:
    EGender _gender = EGender::None;
    engine::Handle<engine::NavMeshAgent> _agent;
    engine::Handle<engine::Animator> _animator;
    // The menu bubble over the head.
    engine::Handle<engine::SceneObject> _menuSprite;
    engine::Handle<engine::SceneObject> _fork;
    engine::Handle<engine::SceneObject> _knife;
    // Where a drink's cup is held.
    engine::Handle<engine::Transform> _coffeePos;
};
