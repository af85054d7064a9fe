/*
 * Owns the running tweens and steps them in one pass. Factories such as Punch() and Text() build a
 * tween and pass it to Add(), which finds or creates the manager and stores the tween in a slot;
 * the handle returned pairs that slot with a unique id. Killed tweens stay in their slots until
 * Sweep() frees them for reuse. Find() treats them as gone already, so handles go dead at the
 * kill, not at the sweep.
 */
#include "engine/tween/Tweens.h"

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/system/Log.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/TextTween.h"

namespace engine {

namespace {

// Ids are unique for the whole run, so a handle from an earlier engine never matches.
std::uint64_t nextTweenId = 1;

}  // namespace

Tweens::Tweens() = default;
// Tweens still in their slots are destroyed without OnKill.
Tweens::~Tweens() = default;

Tweens* Tweens::Existing() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<Tweens>() : nullptr;
}

// Creates the manager on first use, unlike Existing(), which the lookup, count and kill calls use
// because without a manager they have nothing to act on.
Tweens* Tweens::Instance() {
    Engine* e = Engine::Get();
    if (!e) {
        Log::Error("Tweens: no running engine");
        return nullptr;
    }
    if (auto* t = e->GetSystem<Tweens>()) return t;
    return e->AddSystem<Tweens>();
}

TweenHandle Tweens::Add(std::unique_ptr<Tween> tween) {
    if (!tween) return {};
    Tweens* tweens = Instance();
    if (!tweens) return {};
    return tweens->Insert(std::move(tween));
}

TweenHandle Tweens::Insert(std::unique_ptr<Tween> tween) {
    const std::uint64_t id = nextTweenId++;
    tween->AssignId(id, Time::frameCount());
    std::uint32_t slot;
    // A reused slot is told apart by id: if slot 3 held id 7 and now holds id 12, a handle (3, 7)
    // fails the id test in Find().
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        slots_[slot] = std::move(tween);
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::move(tween));
    }
    return TweenHandle(slot, id);
}

Tween* Tweens::Find(std::uint32_t slot, std::uint64_t id) const {
    if (slot >= slots_.size()) return nullptr;
    Tween* t = slots_[slot].get();
    return t && t->id() == id && !t->killed() ? t : nullptr;
}

int Tweens::liveCount() const {
    int n = 0;
    for (auto& t : slots_) n += t && !t->killed() ? 1 : 0;
    return n;
}

int Tweens::Count() {
    const Tweens* t = Existing();
    return t ? t->liveCount() : 0;
}

void Tweens::OnTweenStep() {
    // A callback that steps the engine itself gets no nested tween pass.
    if (stepping_) return;
    stepping_ = true;
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    const std::int64_t frame = Time::frameCount();
    // Tweens created by callbacks in this pass land past `count` or in freed slots; the
    // creation frame keeps both waiting for the next frame.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A plain pointer, as a callback may grow slots_ during Step(): the vector then moves its
        // unique_ptrs, while the tween itself stays put.
        Tween* t = slots_[i].get();
        if (!t || t->killed() || t->createdFrame() == frame) continue;
        t->Step(t->unscaled() ? unscaled : scaled);
    }
    stepping_ = false;
    Sweep();
}

void Tweens::Sweep() {
    // Killed tweens are only freed here, never while one of their own calls may be running.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] && slots_[i]->killed()) {
            slots_[i].reset();
            free_.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

int Tweens::KillWhere(const std::function<bool(const Tween&)>& match, bool complete) {
    int killed = 0;
    // Tweens that kill callbacks create (possibly in freed slots) are left alone.
    const std::uint64_t newest = nextTweenId - 1;
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = slots_[i].get();
        if (!t || t->killed() || t->id() > newest || !match(*t)) continue;
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

int Tweens::KillTarget(const Handle<Object>& target, bool complete) {
    Tweens* tweens = Existing();
    if (!tweens) return 0;
    // Without the hasTarget() test, an empty handle could match tweens that never had a target.
    return tweens->KillWhere([&](const Tween& t) { return t.hasTarget() && t.target() == target; }, complete);
}

int Tweens::KillAll(bool complete) {
    Tweens* tweens = Existing();
    if (!tweens) return 0;
    return tweens->KillWhere([](const Tween&) { return true; }, complete);
}

TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    // There is no getter; the start comes from SetFrom(), called before the tween is added.
    auto tween = std::make_unique<ValueTween<float>>(nullptr, std::move(onValue), to, duration);
    tween->SetFrom(from);
    return Add(std::move(tween));
}

TweenHandle Tweens::Int(int from, int to, float duration, std::function<void(int)> onValue) {
    auto tween = std::make_unique<ValueTween<int>>(nullptr, std::move(onValue), to, duration);
    tween->SetFrom(from);
    return Add(std::move(tween));
}

TweenHandle Tweens::Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 punch,
                          float duration, int vibrato, float elasticity) {
    return Add(
        std::make_unique<PunchTween>(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity));
}

TweenHandle Tweens::Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                         std::string text, float duration) {
    return Add(std::make_unique<TextTween>(std::move(getter), std::move(setter), std::move(text), duration));
}

// A bare Tween whose duration is the wait; its Begin() and Apply() do nothing. Zero or negative
// seconds run fn at the tween's first step, in a later frame, not inside this call. Kill(false) on
// the handle cancels the call, Kill(true) makes it at once.
TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    auto tween = std::make_unique<Tween>(seconds);
    tween->SetUnscaled(unscaled);
    tween->SetOnComplete(std::move(fn));
    return Add(std::move(tween));
}

}  // namespace engine
