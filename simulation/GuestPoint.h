#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Handle.h"

class Guest;

// One checkout queue slot.
class GuestPoint {
public:
    glm::vec3 position{0.0f};
    // The guest holding the slot; none when free.
    engine::Handle<Guest> guest;
};
