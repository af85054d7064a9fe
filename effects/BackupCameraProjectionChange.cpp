/*
 * Blends the main camera between its perspective and orthographic projections. OnGUI or the
 * ChangeProjection field raises a request, Update turns it into a running change, and LateUpdate
 * advances that change until the mode is switched. `_changing` and `_currentT` carry the progress
 * between frames.
 */
#include "effects/BackupCameraProjectionChange.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CFunc.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/DebugGui.h"

namespace {
const bool registered = engine::TypeRegistry::Register<BackupCameraProjectionChange>("BackupCameraProjectionChange")
                            .Field("ChangeProjection", &BackupCameraProjectionChange::ChangeProjection)
                            .Field("ProjectionChangeTime", &BackupCameraProjectionChange::ProjectionChangeTime)
                            .Done();
}

void BackupCameraProjectionChange::OnEnable() {
    guiPass_ = engine::DebugGui::AddPass(this, [this] { OnGUI(); });
}

void BackupCameraProjectionChange::OnDisable() {
    engine::DebugGui::RemovePass(guiPass_);
    guiPass_ = 0;
}

void BackupCameraProjectionChange::Update() {
    if (_changing) {
        // Clearing the flag here drops a request made mid-change instead of queuing it.
        ChangeProjection = false;
    } else if (ChangeProjection) {
        // The request is taken: a change that ends within its first frame must not start again.
        ChangeProjection = false;
        _currentT = 0.0f;
        _changing = true;
    }
}

void BackupCameraProjectionChange::LateUpdate() {
    if (!_changing) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const bool ortho = camera->orthographic();
    // Read before the reset below, because the reset replaces the matrix the camera currently
    // holds.
    const glm::mat4 from = camera->projectionMatrix();
    // The target matrix is obtained from the camera itself: flip the mode, reset, read, flip back.
    // The real mode must stay unchanged until the end, since `ortho` is read anew each frame and
    // gives the direction.
    camera->SetOrthographic(!ortho);
    camera->ResetProjectionMatrix();
    const glm::mat4 to = camera->projectionMatrix();
    camera->SetOrthographic(ortho);
    // A zero, negative, infinite or NaN time makes the progress 1 at once. Otherwise, with 0.5 s
    // and frames of 0.125 s, each frame adds 0.25 and the fourth one finishes.
    const bool timed = ProjectionChangeTime > 0.0f && std::isfinite(ProjectionChangeTime);
    _currentT = timed ? _currentT + engine::Time::deltaTime() / ProjectionChangeTime : 1.0f;
    if (_currentT >= 1.0f) {
        _changing = false;
        camera->SetOrthographic(!ortho);
        camera->ResetProjectionMatrix();
        return;
    }
    // The weight depends on the direction: at progress 0.25 it is 0.0625 when leaving orthographic
    // and 0.5 when leaving perspective.
    const float w = ortho ? _currentT * _currentT : std::sqrt(_currentT);
    camera->SetProjectionMatrix(MatrixLerp(from, to, w));
}

void BackupCameraProjectionChange::OnGUI() {
    std::string text = "Camera projection matrix";
    if (const engine::Camera* camera = engine::Camera::main()) {
        const glm::mat4 m = camera->projectionMatrix();
        for (int row = 0; row < 4; ++row) {
            text += "\n";
            // glm indexes by column first, so the swapped indices print the matrix in its usual
            // row layout.
            for (int col = 0; col < 4; ++col) text += (col ? "\t" : "") + CFunc::NumberText(m[col][row]);
        }
    }
    engine::DebugGui::Label(std::move(text));
    if (engine::DebugGui::Button(kButton)) ChangeProjection = true;
}

glm::mat4 BackupCameraProjectionChange::MatrixLerp(const glm::mat4& from, const glm::mat4& to, float t) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    glm::mat4 out;
    for (int col = 0; col < 4; ++col) out[col] = from[col] + (to[col] - from[col]) * k;
    return out;
}
