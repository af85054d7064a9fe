#pragma once

#include <cstddef>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/Object.h"

// The receivers bound to the ports of one run (see data/Port.h), a slot per port type. The run
// state owns the one table, so a reset of the run unbinds every port.
class PortTable {
public:
    struct Binding {
        void* receiver = nullptr;
        // The receiver's object when it is one: a destroyed receiver reads as absent.
        engine::Handle<engine::Object> owner;
        bool owned = false;
    };

    // The live receiver in the slot, or null.
    void* Find(std::size_t index) const;
    void Bind(std::size_t index, void* receiver, const engine::Object* owner);
    // Empties the slot if it holds that receiver (a later receiver may have taken it over).
    void Unbind(std::size_t index, const void* receiver);
    // What the slot holds now, live or not, and putting it back: for scoped bindings in tests.
    Binding Peek(std::size_t index) const;
    void Restore(std::size_t index, const Binding& binding);
    void Clear() { slots_.clear(); }

    // A slot number per port type, given out once for the process.
    static std::size_t NextIndex();

private:
    std::vector<Binding> slots_;
};
