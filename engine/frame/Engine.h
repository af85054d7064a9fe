#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/frame/DelayedCalls.h"
#include "engine/frame/EngineSystem.h"
#include "engine/frame/FrameClock.h"
#include "engine/frame/RoutineScheduler.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneManager.h"

namespace engine {

class Component;
class SceneObject;

// The frame loop. One engine runs at a time (Engine::Get()). Each Step() is one frame:
//  1. clocks advance; systems' OnFrameStart (input, UI selection, finished web requests and file
//     reads, bridge timers and messages, bundle loads); queued scene loads finish
//  2. fixed steps: the scaled delta feeds an accumulator; each step of fixedDeltaTime runs
//     FixedUpdate hooks, systems' OnFixedStep (physics, triggers), then fixed-step routines;
//     at most maximumDeltaTime of catch-up per frame, none while the time scale is 0
//  3. Start of components not yet started, then Update hooks
// Hooks run for the components that override them (see Component::frameHooks), in the order
// the components were added; one added during a pass waits for the next.
//  4. systems' OnAfterUpdate (navigation, animation, audio)
//  5. routines (next frame, seconds, predicates, async operations)
//  6. delayed calls
//  7. systems' OnTweenStep (tweens)
//  8. LateUpdate hooks, then systems' OnAfterLateUpdate (layout)
//  9. end-of-frame routines
// 10. deferred destroys; systems' OnFrameEnd
// Inside each phase the systems run in the declared order of EngineSystem.h (SystemOrder), not
// in the order they were first used.
class Engine {
public:
    explicit Engine(std::unique_ptr<FrameClock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Get() { return current_; }

    void Step();
    void RunFrames(std::int64_t frames);
    // Runs until the scaled game time has advanced by this much; stops early after
    // maxFrames (a time scale of 0 would otherwise never get there). Returns frames run.
    std::int64_t RunGameSeconds(double seconds, std::int64_t maxFrames = 10'000'000);

    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    FrameClock& clock() { return *clock_; }

    // Systems are owned by the engine and stepped by their type's key (T::kOrder), then in the
    // order they were added. One added while a phase runs joins that phase when its key comes
    // after the running system's, else it first runs in the next phase.
    template <class T, class... Args> T* AddSystem(Args&&... args) {
        static_assert(std::is_base_of_v<EngineSystem, T>);
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = sys.get();
        InsertSystem(T::kOrder, std::move(sys));
        return raw;
    }
    // Systems are asked for every frame, so each type's answer is kept until a system is added.
    template <class T> T* GetSystem() const {
        const std::size_t slot = SystemSlot<T>();
        if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
        CachedSystem& cached = systemCache_[slot];
        if (!cached.known) {
            cached.system = nullptr;
            for (auto& s : systems_)
                if (auto* t = dynamic_cast<T*>(s.system.get())) {
                    cached.system = t;
                    break;
                }
            cached.known = true;
        }
        return static_cast<T*>(cached.system);
    }
    // In the order they run.
    std::vector<EngineSystem*> systems() const;

    // Application notifications, sent to every active component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    std::int64_t fixedStepCount() const { return fixedSteps_; }

    // Internal, for the object model.
    void RegisterBehaviour(Component* component);
    void QueueDestroy(Object* object);
    std::vector<std::unique_ptr<SceneObject>>& assets() { return assets_; }
    // While suspended, added components wait for ActivateTree() before their Awake.
    void SuspendAwake() { ++awakeSuspended_; }
    void ResumeAwake() { --awakeSuspended_; }
    bool awakeSuspended() const { return awakeSuspended_ > 0; }

    struct TimeState {
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
        std::int64_t frameCount = 0;
        int targetFrameRate = -1;
        bool inFixedStep = false;
        double accumulator = 0.0;
    };
    TimeState& timeState() { return time_; }

private:
    void RunHook(std::vector<Handle<Component>>& list, void (Component::*hook)());
    void InsertSystem(SystemOrder order, std::unique_ptr<EngineSystem> system);
    void ForEachSystem(void (EngineSystem::*hook)());
    void RunPendingStarts();
    void RunDeferredDestroys();

    static Engine* current_;
    Engine* previous_ = nullptr;
    std::unique_ptr<FrameClock> clock_;
    TimeState time_;
    std::int64_t fixedSteps_ = 0;
    bool quitRequested_ = false;
    int awakeSuspended_ = 0;
    struct SystemEntry {
        SystemOrder order;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<SystemEntry> systems_;
    // GetSystem's answers by asked type (a slot per type), emptied whenever a system is added.
    struct CachedSystem {
        EngineSystem* system = nullptr;
        bool known = false;
    };
    mutable std::vector<CachedSystem> systemCache_;
    static std::size_t NextSystemSlot() {
        static std::size_t next = 0;
        return next++;
    }
    template <class T> static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    // The index of the system running in the current phase; kNoPass between phases.
    static constexpr std::size_t kNoPass = static_cast<std::size_t>(-1);
    std::size_t passIndex_ = kNoPass;
    // Every component with frame hooks, for the application notifications; then the ones not
    // started yet, and one list per frame hook of those that override it. All in the order
    // they were added.
    std::vector<Handle<Component>> behaviours_;
    std::size_t compactBehavioursAt_ = 64;
    std::vector<Handle<Component>> pendingStarts_;
    // How many pending starts the last pass left (all disabled), and the enabling count it saw
    // before it looked.
    std::size_t pendingStartsChecked_ = static_cast<std::size_t>(-1);
    std::uint64_t pendingStartsEpoch_ = 0;
    std::vector<Handle<Component>> fixedUpdates_;
    std::vector<Handle<Component>> updates_;
    std::vector<Handle<Component>> lateUpdates_;
    std::vector<Handle<Object>> pendingDestroy_;
    std::vector<std::unique_ptr<SceneObject>> assets_;
    // Declared last so it goes first: scene teardown may still use the parts above.
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    SceneManager scenes_;
};

}  // namespace engine
