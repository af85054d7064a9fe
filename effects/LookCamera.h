#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "effects/LookType.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// A billboard: after every frame's updates it turns its object toward a target (the main camera
// by default), or its back toward it. With `always` off it turns only when the offset to the
// target changed, so a camera that only rotates is not followed.
class LookCamera : public engine::Component {
public:
    glm::vec3 lastLookDirect{0.0f};
    engine::Handle<engine::Transform> lookTarget;
    std::string cameraTag = "MainCamera";
    bool faceBack = false;
    bool always = true;
    LookType lookType = LookType::FaceToFace;

    void OnEnable() override;
    void LateUpdate() override;

    // The turn itself.
    void Look();
};
