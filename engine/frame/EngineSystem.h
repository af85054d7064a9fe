#pragma once

namespace engine {

// An engine facility stepped by the frame loop (web requests, physics, navigation,
// animation, input...). Systems run in registration order within each phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Start of the frame, before fixed steps: input, finished web requests, bridge messages.
    virtual void OnFrameStart() {}
    // After the components' fixed-step hooks of one fixed step: physics and triggers.
    virtual void OnFixedStep() {}
    // After the update hooks, before routines resume: navigation agents, animators, audio.
    virtual void OnAfterUpdate() {}
    // After delayed calls, before late update: tweens.
    virtual void OnTweenStep() {}
    // After late update, before end-of-frame routines.
    virtual void OnAfterLateUpdate() {}
    // After deferred destroys, last thing in the frame.
    virtual void OnFrameEnd() {}
};

}  // namespace engine
