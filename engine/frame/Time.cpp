/*
 * Reads and writes the running engine's time state, fetched afresh through State() on each call;
 * only realtimeSinceStartup() asks the engine's clock instead. With no engine, getters answer a
 * fixed fallback and setters do nothing. During a fixed step, deltaTime(), time() and
 * timeAsDouble() switch to the fixed values, while the unscaled getters don't.
 */
#include "engine/frame/Time.h"

#include <string>

#include "engine/frame/Engine.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

Engine::TimeState* State() {
    Engine* e = Engine::Get();
    return e ? &e->timeState() : nullptr;
}

}  // namespace

float Time::deltaTime() {
    auto* s = State();
    if (!s) return 0.0f;
    return s->inFixedStep ? s->fixedDeltaTime : s->deltaTime;
}
float Time::unscaledDeltaTime() {
    auto* s = State();
    return s ? s->unscaledDeltaTime : 0.0f;
}
float Time::time() {
    auto* s = State();
    if (!s) return 0.0f;
    return static_cast<float>(s->inFixedStep ? s->fixedTime : s->time);
}
// Routine deadlines use this because float grows coarse: near 100000 s, neighbouring floats are
// about 0.008 s apart.
double Time::timeAsDouble() {
    auto* s = State();
    if (!s) return 0.0;
    return s->inFixedStep ? s->fixedTime : s->time;
}
float Time::unscaledTime() {
    auto* s = State();
    return s ? static_cast<float>(s->unscaledTime) : 0.0f;
}
float Time::realtimeSinceStartup() {
    Engine* e = Engine::Get();
    return e ? static_cast<float>(e->clock().Now()) : 0.0f;
}
float Time::fixedDeltaTime() {
    auto* s = State();
    return s ? s->fixedDeltaTime : 0.02f;
}
void Time::SetFixedDeltaTime(float seconds) {
    auto* s = State();
    if (!s) return;
    // Written as a negated test so that NaN is refused too; seconds <= 0 would let it through.
    if (!(seconds > 0.0f)) {
        Log::Error("fixedDeltaTime must be positive; ignored " + std::to_string(seconds));
        return;
    }
    s->fixedDeltaTime = seconds;
}
float Time::fixedTime() {
    auto* s = State();
    return s ? static_cast<float>(s->fixedTime) : 0.0f;
}
float Time::timeScale() {
    auto* s = State();
    return s ? s->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    auto* s = State();
    if (!s) return;
    // Zero passes, while negative values and NaN are refused.
    if (!(scale >= 0.0f)) {
        Log::Error("timeScale can't be negative; ignored " + std::to_string(scale));
        return;
    }
    s->timeScale = scale;
}
float Time::maximumDeltaTime() {
    auto* s = State();
    return s ? s->maximumDeltaTime : 1.0f / 3.0f;
}
void Time::SetMaximumDeltaTime(float seconds) {
    auto* s = State();
    // Zero, negative values and NaN are ignored without a log entry.
    if (s && seconds > 0.0f) s->maximumDeltaTime = seconds;
}
std::int64_t Time::frameCount() {
    auto* s = State();
    return s ? s->frameCount : 0;
}
int Time::targetFrameRate() {
    auto* s = State();
    return s ? s->targetFrameRate : -1;
}
void Time::SetTargetFrameRate(int fps) {
    auto* s = State();
    // Zero or less is accepted: as a clock's target rate it means no sleeping in RealClock and
    // 1/60 s frames in VirtualClock.
    if (s) s->targetFrameRate = fps;
}
bool Time::inFixedTimeStep() {
    auto* s = State();
    return s && s->inFixedStep;
}

}  // namespace engine
