/*
 * Maps a port type's index to an untyped receiver pointer. Port casts the pointer straight back to
 * its interface, so whatever is bound or pinned must be stored as that interface's pointer.
 */
#include "data/PortTable.h"

#include <atomic>
#include <utility>

void* PortTable::Find(std::size_t index) const {
    if (index < pins_.size() && pins_[index]) return pins_[index];
    return FindUnpinned(index);
}

void* PortTable::FindUnpinned(std::size_t index) const {
    if (index >= slots_.size()) return nullptr;
    const Binding& b = slots_[index];
    // An empty owner alone is ambiguous: owned tells a destroyed receiver from a plain one, which
    // never had an owner.
    if (b.owned && !b.owner) return nullptr;
    return b.receiver;
}

void PortTable::Bind(std::size_t index, void* receiver, const engine::Object* owner) {
    if (index >= slots_.size()) slots_.resize(index + 1);
    slots_[index] = Binding{receiver, engine::Handle<engine::Object>(owner), owner != nullptr};
}

void PortTable::Unbind(std::size_t index, const void* receiver) {
    if (index < slots_.size() && slots_[index].receiver == receiver) slots_[index] = Binding{};
}

void* PortTable::Pin(std::size_t index, void* fake) {
    if (index >= pins_.size()) pins_.resize(index + 1, nullptr);
    return std::exchange(pins_[index], fake);
}

std::size_t PortTable::NextIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
