/*
 * Keeps a camera at a stored offset from what it watches, and can blend the main camera between
 * two projection modes. CameraInit measures the offset in _dir; Move, LerpMove and LateUpdate add
 * it back to the position of the player or the first guest, so it has to run before them.
 * SetCameraModeAndTra and CameraLerpAni work on engine::Camera::main() rather than on the camera
 * of this object. Each tween is held in a handle, so that a new move can kill the one before it.
 */
#include "simulation/CameraController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "data/ABData.h"
#include "data/RunState.h"
#include "data/configJson.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "simulation/Guest.h"

namespace {
// The registration is the initializer of a namespace-scope constant, so no function has to call
// it.
const bool registered = engine::TypeRegistry::Register<CameraController>("CameraController")
                            .Field("_player", &CameraController::_player)
                            .Field("_recoverTime", &CameraController::_recoverTime)
                            .Field("_lerpTime", &CameraController::_lerpTime)
                            .Done();

const char* GroupName(int group) {
    switch (group) {
        case 0: return "a";
        case 1: return "b";
        case 2: return "c";
        case 3: return "d";
        case 4: return "e";
        case 5: return "f";
        case 6: return "g";
        case -1: return "noset";
        default: return "?";
    }
}
}  // namespace

engine::Camera* CameraController::OwnCamera() const { return gameObject()->GetComponent<engine::Camera>(); }

// Picks the size by A/B group, logs it, then measures the offset from the player. The object must
// already stand at its intended distance from the player when this runs.
void CameraController::CameraInit() {
    ++cameraInits;
    LMonoSingleton<CameraController>::Awake();
    const int group = ABData::getAB(ABKeys::camSize);
    engine::Camera* camera = OwnCamera();
    if (camera) {
        // Groups a and noset share the fixed 5.5, and b reads its size from the config. Any other
        // group keeps the size the camera already has.
        if (group == static_cast<int>(ABNums::a) || group == static_cast<int>(ABNums::noset)) {
            camera->SetOrthographicSize(kGroupASize);
        } else if (group == static_cast<int>(ABNums::b)) {
            const RunState* state = RunState::Tables();
            // Stands in when the tables or their config are absent, so testCamSize can be read
            // either way.
            const configJson fallback;
            const configJson& config = state && state->config ? *state->config : fallback;
            camera->SetOrthographicSize(config.testCamSize);
        }
    }
    const float size = camera ? camera->orthographicSize() : 0.0f;
    ColorDebug::LogBySkyBlue(std::string("AB测试分组：") + GroupName(group) + "组=====相机Size=====" +
                             CFunc::ObjToStr(size));
    // A camera at (3, 10, -4) and a player at (1, 0, 2) give (2, 10, -6). Without a player the
    // earlier offset stays.
    if (engine::Transform* player = _player.Get()) _dir = transform()->position() - player->position();
}

void CameraController::Move() {
    if (engine::Transform* player = _player.Get()) transform()->SetPosition(player->position() + _dir);
}

// The goal is computed once, so a player who walks on during the glide isn't tracked. Without a
// player the goal is the camera's own place: nothing moves visibly, but the action still runs
// after _recoverTime.
void CameraController::LerpMove(std::function<void()> act) {
    engine::Transform* player = _player.Get();
    const glm::vec3 to = player ? player->position() + _dir : transform()->position();
    // Two glides on the same transform would pull against each other, so the old one ends first.
    _recoverTween.Kill();
    _recoverTween = engine::TweenShortcuts::Move(transform(), to, _recoverTime)
                        .SetEase(engine::Ease::Linear)
                        .OnComplete([act = std::move(act)] {
                            if (act) act();
                        });
}

// Uses the same offset as for the player, so switching between the two keeps the viewing distance.
// The position is written outright, with no smoothing.
void CameraController::LateUpdate() {
    if (!_guestFollow) return;
    // A guest that went away leaves the camera where it is.
    if (Guest* guest = _firstGuest.Get()) transform()->SetPosition(guest->transform()->position() + _dir);
}

void CameraController::SetCameraModeAndTra(bool isOrtho, engine::Transform* target) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    camera->SetOrthographic(isOrtho);
    // The mode has been applied by now; a null target only leaves the pose as it was.
    if (!target) return;
    camera->transform()->SetPosition(target->position());
    camera->transform()->SetEulerAngles(target->eulerAngles());
}

// Blends element by element, with t held to 0..1. An element going from 2 to 6 at t = 0.25 becomes
// 3.
glm::mat4 CameraController::MatrixLerp(const glm::mat4& from, const glm::mat4& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    glm::mat4 result(0.0f);
    // glm keeps columns; row by row or column by column gives the same element-wise blend.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) result[c][r] = from[c][r] + (to[c][r] - from[c][r]) * t;
    return result;
}

// Needs a main camera and a target; without either, nothing starts and comAct isn't called. The
// direction of the blend follows the mode the camera is in now, while isOrtho is applied at
// completion.
void CameraController::CameraLerpAni(bool isOrtho, engine::Transform* target, std::function<void()> comAct) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !target) return;
    _currentT = 0.0f;
    _blendFromOrtho = camera->orthographic();
    // Gets both matrices from the one camera: reads the current one, flips the mode to read the
    // other, then flips back before returning. The reset after each flip makes the camera compute
    // the matrix for the mode just set.
    const glm::mat4 current = camera->projectionMatrix();
    camera->SetOrthographic(!_blendFromOrtho);
    camera->ResetProjectionMatrix();
    const glm::mat4 other = camera->projectionMatrix();
    camera->SetOrthographic(_blendFromOrtho);
    camera->ResetProjectionMatrix();
    _orthoMatrix = _blendFromOrtho ? current : other;
    _perspectiveMatrix = _blendFromOrtho ? other : current;

    engine::Handle<CameraController> self(this);
    engine::Handle<engine::Camera> cam(camera);
    engine::Handle<engine::Transform> goal(target);
    // Copied now, so the turn that starts later doesn't need the target to exist still.
    const glm::vec3 turnTo = target->eulerAngles();
    _blendMove.Kill();
    _blendTurn.Kill();
    _blendMove =
        engine::TweenShortcuts::Move(camera->transform(), target->position(), _lerpTime)
            .OnStart([self, cam, turnTo] {
                // The turn starts together with the move and lasts equally long, so both end at
                // the same time.
                CameraController* me = self.Get();
                engine::Camera* c = cam.Get();
                if (me && c) me->_blendTurn = engine::TweenShortcuts::Rotate(c->transform(), turnTo, me->_lerpTime);
            })
            .OnUpdate([self, cam] {
                CameraController* me = self.Get();
                engine::Camera* c = cam.Get();
                if (!me || !c) return;
                // Progress is kept apart from the tween's own: a 0.015 s frame with a _lerpTime of
                // 1.5 adds 0.01.
                me->_currentT += engine::Time::deltaTime() / me->_lerpTime;
                if (me->_currentT >= 1.0f) return;
                // The two directions are eased differently: leaving orthographic squares the
                // progress (0.5 gives 0.25, a slow start), leaving perspective takes its root
                // (0.25 gives 0.5, a fast start).
                if (me->_blendFromOrtho)
                    c->SetProjectionMatrix(MatrixLerp(me->_orthoMatrix, me->_perspectiveMatrix, me->_currentT * me->_currentT));
                else
                    c->SetProjectionMatrix(
                        MatrixLerp(me->_perspectiveMatrix, me->_orthoMatrix, std::sqrt(me->_currentT)));
            })
            .OnComplete([cam, isOrtho, comAct = std::move(comAct)] {
                if (engine::Camera* c = cam.Get()) {
                    // Drops the blended matrix, so the camera's own mode and settings determine
                    // the projection again.
                    c->SetOrthographic(isOrtho);
                    c->ResetProjectionMatrix();
                }
                if (comAct) comAct();
            });
}
