#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/tween/TweenHandle.h"

class Guest;
namespace engine {
class Camera;
class Transform;
}

// The game camera: kept at a fixed offset from the player (taken once, at the first restaurant's
// set-up), following the tutorial's first guest until it sits and then gliding back. Its size
// comes from the player's A/B group of "camSize". A blend between orthographic and perspective
// projection with a move to a pose is offered too; nothing in the game starts it.
class CameraController : public LMonoSingleton<CameraController> {
public:
    static constexpr float kGroupASize = 5.5f;

    // Camera position - player position, measured by CameraInit.
    glm::vec3 _dir{0.0f};
    engine::Handle<engine::Transform> _player;
    float _recoverTime = 1.0f;
    // While set, the camera follows _firstGuest after each frame's updates.
    bool _guestFollow = false;
    // The tutorial's first guest is in play (read by the guest, cooking and interaction code).
    bool _isFirstGuest = false;
    engine::Handle<Guest> _firstGuest;
    float _lerpTime = 1.5f;
    float _currentT = 0.0f;

    // Set-ups so far (one per cold start).
    int cameraInits = 0;

    void LateUpdate() override;

    void CameraInit();
    // Puts the camera at the player + the offset, at once.
    void Move();
    // Glides to the player + the offset over _recoverTime; then runs the action, if any.
    void LerpMove(std::function<void()> act = {});
    // At once: the main camera's projection mode and the target's pose.
    void SetCameraModeAndTra(bool isOrtho, engine::Transform* target);
    // Blends the main camera's projection toward the other mode while it moves and turns to the
    // target; at the end the mode is isOrtho and the action runs.
    void CameraLerpAni(bool isOrtho, engine::Transform* target, std::function<void()> comAct = {});
    static glm::mat4 MatrixLerp(const glm::mat4& from, const glm::mat4& to, float t);

    // The camera on this object, null when there is none.
    engine::Camera* OwnCamera() const;

private:
    engine::TweenHandle _recoverTween;
    engine::TweenHandle _blendMove;
    engine::TweenHandle _blendTurn;
    glm::mat4 _orthoMatrix{1.0f};
    glm::mat4 _perspectiveMatrix{1.0f};
    bool _blendFromOrtho = false;
};
