#pragma once

#include <type_traits>

#include "data/PortTable.h"

// A call that must go up a layer goes through a port: an interface the lower layer declares,
// named after its receiver, whose base does what a missing receiver would (nothing, or no
// value). The receiver implements it and binds itself in its own Awake (and unbinds in
// OnDestroy); a destroyed receiver reads as absent. Callers write Port<HudPort>::Get().Refresh().
template <class P>
class Port {
public:
    // The bound receiver, or the base that does nothing.
    static P& Get() {
        if (void* r = Table().Find(Index())) return *static_cast<P*>(r);
        static P none;
        return none;
    }
    static bool Bound() { return Table().Find(Index()) != nullptr; }

    // A component receiver: read as absent once its object is destroyed.
    template <class C, class = std::enable_if_t<std::is_base_of_v<P, C> && std::is_base_of_v<engine::Object, C>>>
    static void Bind(C& receiver) {
        Table().Bind(Index(), static_cast<P*>(&receiver), &receiver);
    }
    // A receiver that is no scene object (a test's recording fake): held until unbound.
    static void BindPlain(P& receiver) { Table().Bind(Index(), &receiver, nullptr); }
    static void Unbind(P& receiver) { Table().Unbind(Index(), &receiver); }

    static std::size_t Index() {
        static const std::size_t index = PortTable::NextIndex();
        return index;
    }

private:
    static PortTable& Table();
};

// The run's port table (RunState::Current().ports).
PortTable& CurrentPortTable();

template <class P>
PortTable& Port<P>::Table() {
    return CurrentPortTable();
}
