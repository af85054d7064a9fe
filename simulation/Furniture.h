#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// The model of a furniture slot (its child "Model"); "BindPos" under it gives the model's pose in
// the player's arms.
class Furniture : public engine::Component {
public:
    engine::Handle<engine::Transform> _bindPos;

    void Init();
    // Into the player's arms: parented to the carry point, posed like "BindPos".
    void BindToPlayer(engine::Transform* parent);
    // Back into its slot at zero local pose.
    void BindToTarget(engine::Transform* parent);
};
