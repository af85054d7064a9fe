#pragma once

#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"

// The light graphic behind a celebration pop-up's picture: while the pop-up is open it turns
// steadily about its own z axis, stepped on the physics step so that it stands still while the
// time scale is 0.
class RotatingLight {
public:
    // One fixed step of a light turning at `speed` degrees per second; negative turns clockwise.
    static void Step(const engine::Handle<engine::RectTransform>& light, float speed);
};
