#include "engine/frame/Engine.h"

#include <algorithm>

#include "engine/object/Component.h"
#include "engine/system/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/frame/VirtualClock.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(std::unique_ptr<FrameClock> clock)
    : previous_(current_), clock_(clock ? std::move(clock) : std::make_unique<VirtualClock>()) {
    current_ = this;
    scenes_.CreateScene("Untitled");
}

Engine::~Engine() {
    // Destroy hooks still run: scenes first, then templates.
    scenes_.DestroyAll();
    while (!assets_.empty()) SceneObject::DestroyImmediate(assets_.back().get());
    routines_.StopEverything();
    systems_.clear();
    current_ = previous_;
}

void Engine::RegisterBehaviour(Component* component) {
    if (component->WantsFrameHooks()) behaviours_.emplace_back(component);
}

void Engine::QueueDestroy(Object* object) { pendingDestroy_.emplace_back(object); }

void Engine::Step() {
    Engine* outer = current_;
    current_ = this;
    auto& t = time_;
    const double realDelta = clock_->NextFrameDelta(t.targetFrameRate);
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.unscaledTime += realDelta;
    const double capped = std::min(realDelta, static_cast<double>(t.maximumDeltaTime));
    const double scaled = capped * static_cast<double>(t.timeScale);
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    ForEachSystem(&EngineSystem::OnFrameStart);
    scenes_.ProcessPending();

    // Fixed steps. The cap on the accumulator bounds catch-up after a long frame.
    RunPendingStarts();
    t.accumulator = std::min(t.accumulator + scaled, static_cast<double>(t.maximumDeltaTime));
    const double fixed = t.fixedDeltaTime;
    while (t.timeScale > 0.0f && t.accumulator + 1e-9 >= fixed) {
        t.accumulator -= fixed;
        t.fixedTime += fixed;
        ++fixedSteps_;
        t.inFixedStep = true;
        RunHook(&Component::FixedUpdate, false);
        ForEachSystem(&EngineSystem::OnFixedStep);
        routines_.ResumeFixedStep();
        t.inFixedStep = false;
    }
    if (t.accumulator < 0.0) t.accumulator = 0.0;

    RunHook(&Component::Update, true);
    ForEachSystem(&EngineSystem::OnAfterUpdate);
    routines_.ResumeFrame();
    delayedCalls_.Run();
    ForEachSystem(&EngineSystem::OnTweenStep);
    RunHook(&Component::LateUpdate, false);
    ForEachSystem(&EngineSystem::OnAfterLateUpdate);
    routines_.ResumeEndOfFrame();
    RunDeferredDestroys();
    ForEachSystem(&EngineSystem::OnFrameEnd);
    CompactBehaviours();
    current_ = outer;
}

void Engine::InsertSystem(SystemOrder order, std::unique_ptr<EngineSystem> system) {
    const auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                                     [](SystemOrder o, const SystemEntry& e) { return o < e.order; });
    const auto index = static_cast<std::size_t>(at - systems_.begin());
    systems_.insert(at, SystemEntry{order, std::move(system)});
    // Added in front of the running system: the pass keeps its place, the new one waits for the
    // next phase.
    if (passIndex_ != kNoPass && index <= passIndex_) ++passIndex_;
}

std::vector<EngineSystem*> Engine::systems() const {
    std::vector<EngineSystem*> out;
    out.reserve(systems_.size());
    for (auto& e : systems_) out.push_back(e.system.get());
    return out;
}

void Engine::ForEachSystem(void (EngineSystem::*hook)()) {
    // By index: a system may be added while the systems run (added on first use).
    const std::size_t outer = passIndex_;
    for (passIndex_ = 0; passIndex_ < systems_.size(); ++passIndex_) {
        EngineSystem* sys = systems_[passIndex_].system.get();
        Component::Guard("engine system", nullptr, [&] { (sys->*hook)(); });
    }
    passIndex_ = outer;
}

void Engine::RunFrames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames && !quitRequested_; ++i) Step();
}

std::int64_t Engine::RunGameSeconds(double seconds, std::int64_t maxFrames) {
    const double end = time_.time + seconds;
    std::int64_t n = 0;
    while (time_.time + 1e-9 < end && n < maxFrames && !quitRequested_) {
        Step();
        ++n;
    }
    return n;
}

void Engine::RunPendingStarts() {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i].Get();
        if (c && !c->started_ && c->enabledState_) c->RunStart();
    }
}

void Engine::RunHook(void (Component::*hook)(), bool startFirst) {
    if (startFirst) RunPendingStarts();
    // Components added during this pass wait for the next frame.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i].Get();
        if (!c) continue;
        if (!c->enabledState_ || !c->started_) continue;
        Component::Guard("frame hook", c, [&] { (c->*hook)(); });
    }
}

void Engine::RunDeferredDestroys() {
    // Destroy hooks may queue more destroys; those run in this same pass.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* o = pendingDestroy_[i].Get();
        if (!o) continue;
        if (auto* so = dynamic_cast<SceneObject*>(o)) SceneObject::DestroyImmediate(so);
        else if (auto* c = dynamic_cast<Component*>(o)) SceneObject::DestroyImmediate(c);
    }
    pendingDestroy_.clear();
}

void Engine::CompactBehaviours() {
    // Drop dead entries now and then, so the per-frame passes stay short.
    std::size_t dead = 0;
    for (auto& h : behaviours_)
        if (!h) ++dead;
    if (dead > 64 && dead * 4 > behaviours_.size()) {
        behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [](auto& h) { return !h; }),
                          behaviours_.end());
    }
}

void Engine::SendApplicationPause(bool paused) {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = behaviours_[i].Get(); c && c->enabledState_)
            Component::Guard("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = behaviours_[i].Get(); c && c->enabledState_)
            Component::Guard("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = behaviours_[i].Get(); c && c->enabledState_)
            Component::Guard("OnApplicationQuit", c, [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
