/*
 * Static access to the InputSystem: reads return its current touches, while injections are checked
 * and queued on it. Without a system, reads answer as if no finger were down, and injections log a
 * warning and drop the event.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Static because Input::touches() returns a reference, which must outlive the call.
const std::vector<Touch>& NoTouches() {
    static const std::vector<Touch> none;
    return none;
}

void Inject(InputSystem::EventKind kind, int fingerId, const glm::vec2& p, const char* what) {
    // Ids start at 0; -1 already stands for an empty Touch and for the pointer of InputDriver's
    // node taps.
    if (fingerId < 0) {
        Log::Error(std::string("Input.") + what + ": refused the negative finger id " + std::to_string(fingerId));
        return;
    }
    InputSystem* input = InputSystem::Instance();
    if (!input) {
        Log::Warning(std::string("Input.") + what + ": no engine is running");
        return;
    }
    input->Queue(kind, fingerId, p);
}

}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& all = touches();
    // Both ends are checked before the cast below, which would turn -1 into a huge index. With two
    // touches, 0 and 1 pass and 2 is logged.
    if (index < 0 || index >= static_cast<int>(all.size())) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                   std::to_string(all.size()) + " touches)");
        return Touch{};
    }
    return all[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    InputSystem* input = InputSystem::Find();
    return input ? input->touches() : NoTouches();
}

bool Input::IsFingerBusy(int fingerId) {
    InputSystem* input = InputSystem::Find();
    return input && input->IsFingerBusy(fingerId);
}

void Input::InjectTouchDown(int fingerId, const glm::vec2& p) {
    Inject(InputSystem::EventKind::Down, fingerId, p, "InjectTouchDown");
}

void Input::InjectTouchMove(int fingerId, const glm::vec2& p) {
    Inject(InputSystem::EventKind::Move, fingerId, p, "InjectTouchMove");
}

void Input::InjectTouchUp(int fingerId, const glm::vec2& p) {
    Inject(InputSystem::EventKind::Up, fingerId, p, "InjectTouchUp");
}

void Input::InjectTouchUp(int fingerId) {
    Inject(InputSystem::EventKind::UpInPlace, fingerId, glm::vec2(0.0f), "InjectTouchUp");
}

void Input::InjectTouchCancel(int fingerId) {
    Inject(InputSystem::EventKind::Cancel, fingerId, glm::vec2(0.0f), "InjectTouchCancel");
}

}  // namespace engine
