#pragma once

#include <glm/mat4x4.hpp>

#include "engine/object/Component.h"

// A debug aid: an on-screen button blends the main camera from its projection to the other
// mode's (perspective or orthographic) over ProjectionChangeTime seconds of game time, then
// switches the mode. A request during a change is dropped. A change time that is not above 0
// switches at once, so no frame divides by it.
class BackupCameraProjectionChange : public engine::Component {
public:
    static constexpr const char* kButton = "更改CameraProjection";

    bool ChangeProjection = false;
    bool _changing = false;
    float ProjectionChangeTime = 0.5f;
    float _currentT = 0.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI();

    // Row by row from + (to - from) x t, t clamped to 0..1.
    static glm::mat4 MatrixLerp(const glm::mat4& from, const glm::mat4& to, float t);

private:
    int guiPass_ = 0;
};
