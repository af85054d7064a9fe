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

    // The live receiver in the slot, or null; a pinned test fake comes first.
    void* Find(std::size_t index) const;
    // The live receiver that bound itself, under any pin.
    void* FindUnpinned(std::size_t index) const;
    void Bind(std::size_t index, void* receiver, const engine::Object* owner);
    // Empties the slot if it holds that receiver (a later receiver may have taken it over).
    void Unbind(std::size_t index, const void* receiver);
    // A test fake held over the slot: it answers until unpinned, whichever receiver binds or
    // leaves meanwhile, and a reset of the run keeps it (the test's scope owns it). Returns the
    // pin it replaces, to be put back.
    void* Pin(std::size_t index, void* fake);
    // Unbinds every receiver.
    void Clear() { slots_.clear(); }

    // A slot number per port type, given out once for the process.
    static std::size_t NextIndex();

private:
    std::vector<Binding> slots_;
    std::vector<void*> pins_;
};
