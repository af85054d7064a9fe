#pragma once

namespace engine {

// A call from a lower engine module up into a higher one goes through a port: the lower module
// declares P, whose virtual methods do what a missing receiver would (nothing, or no value), and
// calls ModulePort<P>::Get(); the higher module binds one receiver for the process from its own
// source at static initialisation:
//   const bool bound = ModulePort<AnimationPort>::Bind(*new AnimationReceiver);
// Receivers keep no state of their own (they forward to the running engine's systems), so one
// serves every engine, and they are never destroyed, so a call during exit still finds them.
template <class P>
class ModulePort {
public:
    static P& Get() { return *Slot(); }
    // True, so that the binding can be a static registration.
    static bool Bind(P& receiver) {
        Slot() = &receiver;
        return true;
    }
    // Back to the base (tests of the port itself).
    static void Unbind() { Slot() = &Absent(); }

private:
    static P& Absent() {
        static P absent;
        return absent;
    }
    static P*& Slot() {
        static P* bound = &Absent();
        return bound;
    }
};

}  // namespace engine
