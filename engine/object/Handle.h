#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/object/Object.h"

namespace engine {

// A reference that may outlive a frame: it tests false once its object is destroyed.
// Keep these, never raw pointers, in fields that last across frames.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) {
        if (object) {
            slot_ = object->Slot();
            generation_ = object->Generation();
        }
    }
    // Upcasts keep the identity even when the object is already dead, so a stale
    // Handle<Transform> still compares equal to the Handle<Object> taken from it.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : slot_(other.slot_), generation_(other.generation_) {}

    // Checked downcast: empty when the object is not a U.
    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    T* Get() const {
        if (slot_ == 0) return nullptr;
        Object* o = Object::Lookup(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { slot_ = generation_ = 0; }

    // Identity, not liveness: two handles to the same (possibly dead) object are equal.
    bool operator==(const Handle& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    std::uint64_t Key() const { return (static_cast<std::uint64_t>(slot_) << 32) | generation_; }

private:
    template <class U> friend class Handle;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Liveness test usable on raw pointers taken within a frame and on handles alike.
template <class T>
bool IsAlive(const Handle<T>& h) {
    return static_cast<bool>(h);
}

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    std::size_t operator()(const engine::Handle<T>& h) const noexcept {
        return std::hash<std::uint64_t>{}(h.Key());
    }
};
