#include "engine/frame/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/frame/Time.h"
#include "engine/frame/VirtualClock.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/system/EnginePort.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"

namespace engine {

namespace {

// The application's calls reach the running engine, and its frame rate the engine's clock.
class RunningEngine final : public EnginePort {
public:
    bool running() const override { return Engine::Get() != nullptr; }
    void Quit() override {
        if (Engine* engine = Engine::Get()) engine->Quit();
    }
    void SendApplicationPause(bool paused) override {
        if (Engine* engine = Engine::Get()) engine->SendApplicationPause(paused);
    }
    void SendApplicationFocus(bool focused) override {
        if (Engine* engine = Engine::Get()) engine->SendApplicationFocus(focused);
    }
    int targetFrameRate() const override { return Time::targetFrameRate(); }
    void SetTargetFrameRate(int fps) override { Time::SetTargetFrameRate(fps); }
};
const bool runningEngineBound = ModulePort<EnginePort>::Bind(*new RunningEngine);

}  // namespace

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
    systemCache_.clear();
    current_ = previous_;
}

void Engine::RegisterBehaviour(Component* component) {
    if (!component->WantsFrameHooks()) return;
    auto dead = [](const Handle<Component>& h) { return !h; };
    if (behaviours_.size() >= compactBehavioursAt_) {
        behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead), behaviours_.end());
        compactBehavioursAt_ = std::max<std::size_t>(64, behaviours_.size() * 2);
    }
    const Handle<Component> h(component);
    behaviours_.push_back(h);
    // Even one with no hooks is started once: started() tells it.
    pendingStarts_.push_back(h);
    const std::uint8_t hooks = component->frameHooks_;
    if (hooks & Component::kFixedUpdateHook) fixedUpdates_.push_back(h);
    if (hooks & Component::kUpdateHook) updates_.push_back(h);
    if (hooks & Component::kLateUpdateHook) lateUpdates_.push_back(h);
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
        RunHook(fixedUpdates_, &Component::FixedUpdate);
        ForEachSystem(&EngineSystem::OnFixedStep);
        routines_.ResumeFixedStep();
        t.inFixedStep = false;
    }
    if (t.accumulator < 0.0) t.accumulator = 0.0;

    RunPendingStarts();
    RunHook(updates_, &Component::Update);
    ForEachSystem(&EngineSystem::OnAfterUpdate);
    routines_.ResumeFrame();
    delayedCalls_.Run();
    ForEachSystem(&EngineSystem::OnTweenStep);
    RunHook(lateUpdates_, &Component::LateUpdate);
    ForEachSystem(&EngineSystem::OnAfterLateUpdate);
    routines_.ResumeEndOfFrame();
    RunDeferredDestroys();
    ForEachSystem(&EngineSystem::OnFrameEnd);
    current_ = outer;
}

void Engine::InsertSystem(SystemOrder order, std::unique_ptr<EngineSystem> system) {
    const auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                                     [](SystemOrder o, const SystemEntry& e) { return o < e.order; });
    const auto index = static_cast<std::size_t>(at - systems_.begin());
    systems_.insert(at, SystemEntry{order, std::move(system)});
    // A type asked for before may now have an answer, or a nearer one in the running order.
    systemCache_.clear();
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
    // One guard for the pass; after a throw the next system goes on.
    const std::size_t outer = passIndex_;
    passIndex_ = 0;
    while (passIndex_ < systems_.size()) {
        try {
            for (; passIndex_ < systems_.size(); ++passIndex_) (systems_[passIndex_].system.get()->*hook)();
        } catch (const std::exception& e) {
            Log::Exception(std::string("engine system: ") + e.what());
            ++passIndex_;
        } catch (...) {
            Log::Exception("engine system: unknown exception");
            ++passIndex_;
        }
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
    // Components added by a Start wait for the next pass. Started and dead entries leave the
    // list; disabled ones stay for later. Pooled objects keep many of those for good: while no
    // component was enabled and none was added since the last pass, none of them can start.
    if (pendingStarts_.size() == pendingStartsChecked_ && Component::enabledChanges_ == pendingStartsEpoch_) return;
    pendingStartsEpoch_ = Component::enabledChanges_;
    const std::size_t count = pendingStarts_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Handle<Component> h = pendingStarts_[i];
        Component* c = h.Get();
        if (!c || c->started_) continue;
        if (c->enabledState_) {
            c->RunStart();
            continue;
        }
        pendingStarts_[kept++] = h;
    }
    pendingStarts_.erase(pendingStarts_.begin() + static_cast<std::ptrdiff_t>(kept),
                         pendingStarts_.begin() + static_cast<std::ptrdiff_t>(count));
    // Entries a Start added wait for the next pass, which the size tells.
    pendingStartsChecked_ = kept;
}

void Engine::RunHook(std::vector<Handle<Component>>& list, void (Component::*hook)()) {
    // Components added during this pass wait for the next frame. One guard for the whole
    // loop: after a throw the pass goes on with the next component.
    const std::size_t count = list.size();
    std::size_t dead = 0;
    std::size_t i = 0;
    while (i < count) {
        try {
            for (; i < count; ++i) {
                Component* c = list[i].Get();
                if (!c) {
                    ++dead;
                    continue;
                }
                if (!c->enabledState_ || !c->started_) continue;
                (c->*hook)();
            }
        } catch (const std::exception& e) {
            Log::Exception(std::string("frame hook: ") + e.what(), list[i].Get());
            ++i;
        } catch (...) {
            Log::Exception("frame hook: unknown exception", list[i].Get());
            ++i;
        }
    }
    // Drop dead entries now and then, so the passes stay short.
    if (dead > 16 && dead * 4 > count)
        list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Component>& h) { return !h; }),
                   list.end());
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
