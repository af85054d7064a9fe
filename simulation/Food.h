#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "data/EFoodType.h"

// A dish object (from its "Food_" template) and the order ticket it stands for.
class Food : public engine::Component {
public:
    // Set on the template; matches the template's key.
    EFoodType _foodType = EFoodType::None;
    // The cup a drink is drunk from; none for food.
    engine::Handle<engine::SceneObject> _cup;
};
