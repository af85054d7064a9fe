#pragma once

#include <glm/vec3.hpp>

#include "data/EFoodType.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

class Guest;

// A dish object (from its "Food_" template), and the order ticket a guest carries while it waits
// for its dish.
class Food : public engine::Component {
public:
    // Set on the template; matches the template's key.
    EFoodType _foodType = EFoodType::None;
    engine::Handle<Guest> _guest;
    // The cup a drink is drunk from; none for food.
    engine::Handle<engine::SceneObject> _interObj;
    bool _isGetInitPos = false;
    glm::vec3 _interObjPos{0.0f};
    glm::vec3 _interObjEuler{0.0f};
    glm::vec3 _defaultScale{1.0f};

    void Awake() override;
    void Init(EFoodType food, Guest* guest);
    // Puts the cup back under the dish's first child at its recorded pose.
    void InterObjBack();
    void Recycle();

private:
    // The cup's pose inside the dish, taken once.
    void RecordCupPose();
};
