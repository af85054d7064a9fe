#include "simulation/PlayerMove.h"

#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "data/Port.h"
#include "data/RunState.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/system/Log.h"
#include "engine/system/Mathf.h"
#include "simulation/CameraController.h"
#include "simulation/GeneratePoint.h"
#include "simulation/PlayerAniState.h"
#include "simulation/ports/GuidePort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<PlayerMove>("PlayerMove")
                            .Field("_moveSpeed", &PlayerMove::_moveSpeed)
                            .Field("_turnSpeed", &PlayerMove::_turnSpeed)
                            .Field("_characterController", &PlayerMove::_characterController)
                            .Field("JoystickScript", &PlayerMove::JoystickScript)
                            .Done();

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kFallStep = -9.8f;

bool Live(const engine::Joystick* stick) { return stick && stick->gameObject(); }
}  // namespace

const char* const PlayerMove::kJoystickPath = "UIMain/ShowLayer/UIGame/Joystick";

engine::Joystick* PlayerMove::FindJoystick() const {
    // The HUD's stick by its path; else the one the scene gave; else any stick of the loaded scenes.
    // The HUD may still be closed when the player starts: look below the registry's root.
    const std::string_view path = kJoystickPath;
    const std::size_t slash = path.find('/');
    if (engine::SceneObject* root = engine::SceneObject::Find(path.substr(0, slash)))
        if (engine::SceneObject* go = root->FindChild(path.substr(slash + 1)))
            if (engine::Joystick* stick = go->GetComponent<engine::Joystick>()) return stick;
    if (engine::Joystick* stick = JoystickScript.Get(); Live(stick)) return stick;
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    engine::Joystick* inactive = nullptr;
    for (engine::Joystick* stick : running->scenes().FindObjectsOfType<engine::Joystick>(true)) {
        if (stick->isActiveAndEnabled()) return stick;
        if (!inactive) inactive = stick;
    }
    return inactive;
}

void PlayerMove::UseJoystick(engine::Joystick* stick) {
    if (!stick) return;
    JoystickScript = stick;
    stick->gameObject()->SetActive(true);
    engine::Handle<PlayerMove> self(this);
    stick->SetExecuteCallback([self](engine::Joystick* script, const glm::vec2& amount) {
        if (PlayerMove* move = self.Get()) move->Move(script, amount);
    });
}

void PlayerMove::Init() {
    if (engine::Transform* point = GeneratePoint::Instance()->_playerPoint.Get()) {
        transform()->SetPosition(point->position());
        transform()->SetEulerAngles(point->eulerAngles());
    } else {
        engine::Log::Warning("PlayerMove: no player point in the restaurant; the player stays where it is");
    }
    if (engine::Joystick* stick = FindJoystick()) {
        UseJoystick(stick);
    } else {
        engine::Log::Warning("PlayerMove: no joystick in the loaded scenes; the player can't walk");
    }
    if (engine::CharacterController* controller = _characterController.Get()) controller->SetEnabled(true);
    const auto& config = RunState::Current().config;
    _moveSpeed = static_cast<float>(config ? config->playerSpeed : configJson().playerSpeed) * 0.1f;
}

void PlayerMove::Move(engine::Joystick*, const glm::vec2& amount) {
    if (!_canMove) return;
    PlayerAniState* ani = PlayerAniState::Instance();
    if (amount.x == 0.0f && amount.y == 0.0f) {
        _moving = false;
        ani->SwitchState(PlayerAniState::IsWalking, false);
        return;
    }
    _moving = true;

    // Pushing the stick up walks away from the camera, whatever its yaw.
    const engine::Camera* camera = engine::Camera::main();
    const float cameraYaw = camera ? camera->transform()->eulerAngles().y : 0.0f;
    const float targetYaw = std::atan2(amount.x, amount.y) * kRadToDeg + cameraYaw;

    const float dt = engine::Time::deltaTime();
    const float current = transform()->eulerAngles().y;
    float delta = engine::Mathf::Repeat(targetYaw - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    const float yaw = engine::Mathf::SmoothDamp(current, current + delta, _turnSmoothVelocity, _turnSpeed, dt);
    transform()->SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));

    // The body catches up with the turn; the feet go the stick's way at once.
    const float heading = targetYaw * kDegToRad;
    glm::vec3 direction(std::sin(heading), 0.0f, std::cos(heading));
    if (glm::length(direction) < 0.00001f) direction = glm::vec3(0.0f);

    // Switched off while code places the player: no step (and no warning each frame).
    engine::CharacterController* controller = _characterController.Get();
    if (controller && controller->isActiveAndEnabled()) {
        glm::vec3 step = direction * _moveSpeed * dt;
        step.y = controller->isGrounded() ? direction.y * _moveSpeed * dt : kFallStep * dt;
        controller->Move(step);
    }
    // A contact during the step may have frozen the player (a box lifted): then the walk is over
    // and the animator must not go on walking, or the lift never starts.
    if (_canMove) ani->SwitchState(PlayerAniState::IsWalking, true);
    CameraController::Instance()->Move();

    if (Port<GuidePort>::Get().FingerShown()) Port<GuidePort>::Get().SetFingerGuide(false);
}

void PlayerMove::SetMoveState(bool isMove) {
    _canMove = isMove;
    if (isMove) return;
    PlayerAniState::Instance()->SwitchState(PlayerAniState::IsWalking, false);
    // A frozen stick's release is never heard (Move ignores it), so a freeze ends the walk here;
    // else the player would count as walking once freed and every standing-still job refused.
    _moving = false;
}
