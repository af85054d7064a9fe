#pragma once

#include <cstddef>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

namespace engine {

// The components of an object taken as handles before they are called, so a receiver may add,
// remove or destroy components meanwhile. Most objects have a few: those stay on the stack and
// a call to them allocates nothing.
class ReceiverList {
public:
    explicit ReceiverList(const SceneObject& object) {
        const auto& components = object.components();
        count_ = components.size();
        if (count_ <= kSmall) {
            for (std::size_t i = 0; i < count_; ++i) small_[i] = components[i].get();
        } else {
            many_.reserve(count_);
            for (const auto& c : components) many_.emplace_back(c.get());
        }
    }
    std::size_t size() const { return count_; }
    // The i-th receiver if it still lives, else null.
    Component* operator[](std::size_t i) const { return (count_ <= kSmall ? small_[i] : many_[i]).Get(); }

private:
    static constexpr std::size_t kSmall = 8;
    std::size_t count_ = 0;
    Handle<Component> small_[kSmall];
    std::vector<Handle<Component>> many_;
};

}  // namespace engine
