/*
 * Holds a native class's method table and timers: Resolve matches a name and argument types to one
 * overload, and Call then returns its stored answer or runs its handler. Both kinds of method sit
 * in one list in the order they were added, so SetAnswer changes what a later Call returns by
 * writing into that list. Timers wait in a map sorted by due time until RunDueTimers drains those
 * that are due.
 */
#include "engine/native/NativeStandIn.h"

#include <utility>

#include "engine/frame/Engine.h"
#include "engine/object/Component.h"
#include "engine/system/Log.h"

namespace engine {

bool NativeMethod::Accepts(const std::vector<NativeValue>& args) const {
    // A variadic method's last parameter may be left out altogether: with params (String, Int) one
    // argument is enough, since 1 + 1 is not below 2, but an empty list is refused.
    if (!variadic) {
        if (args.size() != params.size()) return false;
    } else if (params.empty() || args.size() + 1 < params.size()) {
        return false;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const NativeType want = i < params.size() ? params[i] : params.back();
        // Types must be equal, with no widening: an Int argument does not fit a Long parameter.
        if (TypeOf(args[i]) != want) return false;
    }
    return true;
}

NativeStandIn::NativeStandIn(std::string className) : className_(std::move(className)) {}

std::vector<const NativeMethod*> NativeStandIn::Overloads(std::string_view method) const {
    // The pointers lead into methods_, so adding a method later can leave them dangling when the
    // vector grows.
    std::vector<const NativeMethod*> out;
    for (const auto& m : methods_)
        if (m.name == method) out.push_back(&m);
    return out;
}

const NativeMethod* NativeStandIn::Resolve(std::string_view method, const std::vector<NativeValue>& args) const {
    // The first match in the order of adding wins if two overloads could take the same arguments.
    for (const auto& m : methods_)
        if (m.name == method && m.Accepts(args)) return &m;
    return nullptr;
}

void NativeStandIn::EnsureLoaded() {
    if (loaded_) return;
    // Set before OnLoaded runs, so a nested EnsureLoaded returns at once instead of recursing.
    loaded_ = true;
    OnLoaded();
}

NativeValue NativeStandIn::Call(const NativeMethod& method, const std::vector<NativeValue>& args) {
    if (method.answered) return method.answer;
    // Without a handler the result is an empty value; calling an empty std::function would throw.
    return method.handler ? method.handler(args) : NativeValue{};
}

void NativeStandIn::AddMethod(std::string name, std::vector<NativeType> params, NativeType returns, Handler handler,
                              bool variadic) {
    NativeMethod m;
    m.name = std::move(name);
    m.params = std::move(params);
    m.returns = returns;
    m.variadic = variadic;
    m.handler = std::move(handler);
    methods_.push_back(std::move(m));
}

void NativeStandIn::AddAnswer(std::string name, std::vector<NativeType> params, NativeType returns,
                              NativeValue defaultAnswer, bool variadic) {
    NativeMethod m;
    m.name = std::move(name);
    m.params = std::move(params);
    m.returns = returns;
    m.variadic = variadic;
    m.answered = true;
    m.answer = std::move(defaultAnswer);
    methods_.push_back(std::move(m));
}

NativeMethod* NativeStandIn::FindAnswered(std::string_view method) {
    for (auto& m : methods_)
        if (m.name == method && m.answered) return &m;
    return nullptr;
}

const NativeMethod* NativeStandIn::FindAnswered(std::string_view method) const {
    for (const auto& m : methods_)
        if (m.name == method && m.answered) return &m;
    return nullptr;
}

bool NativeStandIn::SetAnswer(std::string_view method, NativeValue value) {
    // The first answering overload of the name fixes the type the value is checked against.
    // Overloads with another result type keep their own answer.
    NativeMethod* m = FindAnswered(method);
    if (!m) {
        Log::Error("Native stand-in " + className_ + ": " + std::string(method) + " has no settable answer");
        return false;
    }
    const NativeType given = TypeOf(value);
    // Only a text may be null: a native primitive always has a value.
    const bool fits = given == m->returns || (given == NativeType::Void && m->returns == NativeType::String);
    // An empty value would pass the type test for a void method, so that case is refused
    // separately.
    if (!fits || m->returns == NativeType::Void) {
        Log::Error("Native stand-in " + className_ + ": " + m->name + " answers " + NativeTypeName(m->returns) +
                   ", refused an answer of type " + NativeTypeName(given));
        return false;
    }
    // Every overload of the name answers the same.
    for (auto& other : methods_)
        if (other.name == m->name && other.answered && other.returns == m->returns) other.answer = value;
    return true;
}

NativeValue NativeStandIn::Answer(std::string_view method) const {
    const NativeMethod* m = FindAnswered(method);
    return m ? m->answer : NativeValue{};
}

void NativeStandIn::After(double seconds, std::function<void()> fn) {
    // A negative delay, or NaN, counts as zero.
    timers_.emplace(Now() + (seconds > 0.0 ? seconds : 0.0), std::move(fn));
}

void NativeStandIn::RunDueTimers(double now) {
    // A timer may set new ones; those that are already due run in this same pass.
    constexpr int kMaxPerFrame = 100000;
    // The small tolerance keeps a timer from slipping a frame when its due time is above now by a
    // rounding error only.
    for (int n = 0; !timers_.empty() && timers_.begin()->first <= now + 1e-9; ++n) {
        // The cap ends the loop when timers keep setting new ones with no delay; those left stay
        // queued for the next call.
        if (n == kMaxPerFrame) {
            Log::Error("Native stand-in " + className_ + ": too many timers due in one frame; the rest wait");
            return;
        }
        // The timer leaves the queue before it runs, so a callback that sets timers works on a
        // queue without its own entry.
        auto fn = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        Component::Guard("native stand-in timer", nullptr, fn);
    }
}

double NativeStandIn::Now() {
    Engine* engine = Engine::Get();
    return engine ? engine->timeState().unscaledTime : 0.0;
}

}  // namespace engine
