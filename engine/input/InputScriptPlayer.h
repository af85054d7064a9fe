#pragma once

#include <cstddef>

#include "engine/frame/EngineSystem.h"
#include "engine/input/InputScript.h"

namespace engine {

// Plays an input script frame by frame: at each frame start (before the frame's touches are
// applied) every action whose time has come runs through the InputDriver, in file order, each
// with a log line ("Input script: actions[3] tap "UIMain/Play" (t 1.500 s, frame 91)"). An action
// that fails (a missing node...) logs a warning and the script goes on.
class InputScriptPlayer : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::InputScript;
    // The running engine's player, added on first use (with the input system); null without one.
    static InputScriptPlayer* Instance();
    static InputScriptPlayer* Find();

    // Replaces any script being played; times are the game's own (not counted from this call),
    // so actions already due run in the next frame.
    void Play(InputScript script);
    void Stop();

    bool playing() const { return next_ < script_.actions().size(); }
    std::size_t nextAction() const { return next_; }
    std::size_t actionCount() const { return script_.actions().size(); }

    // Called by the input system at frame start.
    void RunDue();

    // Runs one action now (tests and tools).
    static bool Execute(const InputAction& action);

private:
    InputScript script_;
    std::size_t next_ = 0;
};

}  // namespace engine
