#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A list of callbacks run in the order they were added (a button's onClick). Listeners added
// or removed while the event runs take effect from the next run. A listener that throws is
// logged as an exception and the others still run.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        const int id = ++nextId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // context names the owner in the log when a listener throws.
    void Invoke(const Object* context, Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        const Handle<Object> owner(context);  // a listener may destroy the owner
        for (const Entry& e : snapshot) {
            if (!e.fn) continue;
            Component::Guard("UI event listener", owner.Get(), [&] { e.fn(args...); });
        }
    }

private:
    struct Entry {
        int id = 0;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

}  // namespace engine
