#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PersistentCall.h"

namespace engine {

// A list of callbacks run in the order they were added (a button's onClick). Listeners added
// or removed while the event runs take effect from the next run. A listener that throws is
// logged as an exception and the others still run.
// The calls content binds (persistent calls) run first, in their listed order, then the
// listeners code added; a persistent call gets its own fixed argument, never the event's.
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

    const std::vector<PersistentCall>& persistentCalls() const { return persistentCalls_; }
    void SetPersistentCalls(std::vector<PersistentCall> calls) { persistentCalls_ = std::move(calls); }
    int persistentCallCount() const { return static_cast<int>(persistentCalls_.size()); }

    // context names the owner in the log when a listener throws.
    void Invoke(const Object* context, Args... args) const {
        const std::vector<PersistentCall> calls = persistentCalls_;
        const std::vector<Entry> snapshot = listeners_;
        const Handle<Object> owner(context);  // a listener may destroy the owner
        for (const PersistentCall& call : calls) call.Invoke(owner.Get());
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
    std::vector<PersistentCall> persistentCalls_;
    int nextId_ = 0;
};

}  // namespace engine
