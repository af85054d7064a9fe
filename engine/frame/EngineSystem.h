#pragma once

namespace engine {

// Where a system runs inside each phase of the frame, lowest first. The key is fixed per system
// type (its static member kOrder), so the order does not depend on which system happened to be
// used first. Systems of the same key run in the order they were added.
//
//   key          system                    phase work
//   Input        InputSystem               frame start: script actions, driven fingers, touches,
//                                          the UI's pointer events, gestures
//   InputScript  InputScriptPlayer         none (the input system runs it)
//   InputDriver  InputDriver               none (the input system runs it)
//   Gestures     GestureService            none (the input system runs it)
//   Ui           EventSystem               frame start: the selected object's update
//   Web          WebRequests               frame start: finished requests' callbacks
//   Files        file reads of the game    frame start: reads finished like web requests
//   Bridge       NativeBridge              frame start: stand-ins' timers, then native messages
//   Assets       AssetRegistry             frame start: bundle loads asked for in earlier frames
//   Content      ContentLoader,            none
//                PackagedAssets
//   Physics      Physics                   fixed step: bodies, contacts, triggers
//   Navigation   NavigationSystem          after update: agents
//   Animation    AnimationSystem           after update: clip animations, skeletons, particles
//   Audio        AudioSystem               after update: sources
//   Tweens       Tweens                    tween step
//   Layout       LayoutSystem              after late update: layout rebuilds
//   Atlases      SpriteAtlasManager        none (answers come through callbacks)
//   Debug        DebugDraw                 frame end: the frame's lines and texts become readable
enum class SystemOrder : int {
    Input,
    InputScript,
    InputDriver,
    Gestures,
    Ui,
    Web,
    Files,
    Bridge,
    Assets,
    Content,
    Physics,
    Navigation,
    Animation,
    Audio,
    Tweens,
    Layout,
    Atlases,
    Debug,
};

// An engine facility stepped by the frame loop (web requests, physics, navigation, animation,
// input...). Each system type declares its place in the table above:
//   static constexpr SystemOrder kOrder = SystemOrder::Web;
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
    // After late update, before end-of-frame routines: layout.
    virtual void OnAfterLateUpdate() {}
    // After deferred destroys, last thing in the frame.
    virtual void OnFrameEnd() {}
};

}  // namespace engine
