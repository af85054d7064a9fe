/*
 * Keeps one script and the index of its next action, and runs actions as their time comes.
 * InputSystem::OnFrameStart calls RunDue before it advances the InputDriver, so a gesture started
 * by the script gets its first step in the same frame. An index equal to the action count means
 * nothing is playing.
 */
#include "engine/input/InputScriptPlayer.h"

#include <fmt/format.h>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/input/InputSystem.h"
#include "engine/system/Log.h"

namespace engine {

InputScriptPlayer* InputScriptPlayer::Find() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<InputScriptPlayer>() : nullptr;
}

InputScriptPlayer* InputScriptPlayer::Instance() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    // Called for its effect: the input system's frame start is what calls RunDue, so it has to
    // exist for a script to play.
    InputSystem::Instance();
    if (auto* p = e->GetSystem<InputScriptPlayer>()) return p;
    return e->AddSystem<InputScriptPlayer>();
}

void InputScriptPlayer::Play(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
    Log::Info(fmt::format("Input script: playing {} ({} actions)", script_.source(), script_.actions().size()));
}

// Moves the index to the end and keeps the script, so actionCount() doesn't change. Holds and
// gestures already handed to the InputDriver are not touched here.
void InputScriptPlayer::Stop() { next_ = script_.actions().size(); }

void InputScriptPlayer::RunDue() {
    const auto& actions = script_.actions();
    if (next_ >= actions.size()) return;
    // Both clocks are read once, so all actions in this call are judged by the same moment.
    const double now = Time::timeAsDouble();
    const std::int64_t frame = Time::frameCount();
    while (next_ < actions.size()) {
        const InputAction& a = actions[next_];
        // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to
        // 0.9999999999999999, which must still count as 1.
        const bool due = a.at ? now + 1e-9 >= *a.at : frame >= *a.frame;
        // The first action not yet due holds back those after it, even if their own time has come:
        // "frame" 500 followed by "at" 1 keeps the second waiting for frame 500.
        if (!due) break;
        Log::Info(fmt::format("Input script: actions[{}] {} (t {:.3f} s, frame {})", next_, a.Describe(), now, frame));
        // The index moves on before the action runs and the result is not looked at, so a failed
        // action is not tried again.
        ++next_;
        Execute(a);
        if (next_ == actions.size()) Log::Info(fmt::format("Input script: all {} actions ran", actions.size()));
    }
}

// The result is the driver's for actions that can fail there. Injected touches, pause and focus
// give true whatever comes of them later.
bool InputScriptPlayer::Execute(const InputAction& a) {
    using Kind = InputAction::Kind;
    switch (a.kind) {
        case Kind::Tap: return InputDriver::Tap(a.node);
        case Kind::TapAt: return InputDriver::TapAt(a.point);
        case Kind::TouchDown: Input::InjectTouchDown(a.finger, a.point); return true;
        case Kind::TouchMove: Input::InjectTouchMove(a.finger, a.point); return true;
        case Kind::TouchUp:
            if (a.inPlace) Input::InjectTouchUp(a.finger);
            else Input::InjectTouchUp(a.finger, a.point);
            return true;
        case Kind::Joystick: return InputDriver::HoldJoystick(a.direction, a.seconds, a.node);
        case Kind::Pan: return InputDriver::Pan(a.from, a.to, a.seconds);
        case Kind::Pinch: return InputDriver::Pinch(a.point, a.fromDistance, a.toDistance, a.seconds);
        case Kind::Pause: InputDriver::Pause(a.value); return true;
        case Kind::Focus: InputDriver::Focus(a.value); return true;
        case Kind::Type: return InputDriver::Type(a.node, a.text);
    }
    return false;
}

}  // namespace engine
