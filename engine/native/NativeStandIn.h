#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeValue.h"

namespace engine {

// One static method of a native class: its parameter types, its result type and what it does.
// Methods with the same name and different parameter lists are overloads, chosen by the exact
// types of the arguments, as the native side would.
struct NativeMethod {
    std::string name;
    std::vector<NativeType> params;
    NativeType returns = NativeType::Void;
    // The last parameter type repeats any number of times (zero included).
    bool variadic = false;
    std::function<NativeValue(const std::vector<NativeValue>& args)> handler;
    // Methods that answer a settable value (SetAnswer) instead of running a handler.
    bool answered = false;
    NativeValue answer;

    bool Accepts(const std::vector<NativeValue>& args) const;
};

// Base of the native classes the engine carries in place of the phone's native layer. A stand-in
// declares its methods, answers calls to them and may run timers on the engine's unscaled clock
// (native work goes on while the game's time scale is 0). Called on the main thread only.
class NativeStandIn {
public:
    using Handler = std::function<NativeValue(const std::vector<NativeValue>& args)>;

    explicit NativeStandIn(std::string className);
    virtual ~NativeStandIn() = default;
    NativeStandIn(const NativeStandIn&) = delete;
    NativeStandIn& operator=(const NativeStandIn&) = delete;

    const std::string& className() const { return className_; }

    // Every overload with that name; empty when the class has no such method.
    std::vector<const NativeMethod*> Overloads(std::string_view method) const;
    // The overload whose parameters take exactly these arguments, or null.
    const NativeMethod* Resolve(std::string_view method, const std::vector<NativeValue>& args) const;
    // Runs a resolved method of this class.
    NativeValue Call(const NativeMethod& method, const std::vector<NativeValue>& args);

    // Sets what an answering method returns from now on. The value must have the method's result
    // type; an empty value is a null answer. False, with an error log, otherwise.
    bool SetAnswer(std::string_view method, NativeValue value);
    NativeValue Answer(std::string_view method) const;

    // The class loads at its first bind or call, whichever comes first; OnLoaded runs then, once.
    void EnsureLoaded();
    bool loaded() const { return loaded_; }
    virtual void OnLoaded() {}
    // Runs the timers that are due; the bridge calls it at the start of every frame.
    void RunDueTimers(double now);
    std::size_t pendingTimers() const { return timers_.size(); }

protected:
    void AddMethod(std::string name, std::vector<NativeType> params, NativeType returns, Handler handler,
                   bool variadic = false);
    // A method that only answers its settable value (the default until SetAnswer).
    void AddAnswer(std::string name, std::vector<NativeType> params, NativeType returns, NativeValue defaultAnswer,
                   bool variadic = false);

    // Runs fn once this many unscaled seconds from now (the time of the current frame). Timers due
    // at the same time run in the order they were set.
    void After(double seconds, std::function<void()> fn);
    // The engine's unscaled time in seconds; 0 without a running engine.
    static double Now();

private:
    NativeMethod* FindAnswered(std::string_view method);
    const NativeMethod* FindAnswered(std::string_view method) const;

    std::string className_;
    std::vector<NativeMethod> methods_;
    std::multimap<double, std::function<void()>> timers_;
    bool loaded_ = false;
};

}  // namespace engine
