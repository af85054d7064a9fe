#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/object/Object.h"

// Something a lower layer tells whoever listens (money changed, a buff ran out...). Listeners
// join it themselves, in their Awake, and leave in their OnDestroy; a listener whose object is
// destroyed is not called even if it never left. Listeners are called synchronously, in the
// order they joined.
template <class... Args>
class Announcement {
public:
    using Handler = Delegate<Args...>;

    // A component's handler, heard while its object lives. A handler already there is not added
    // twice.
    void Join(const engine::Object& listener, Handler handler) { Add(std::move(handler), &listener); }
    // A handler that is no scene object's (a test's recorder): heard until it leaves.
    void JoinPlain(Handler handler) { Add(std::move(handler), nullptr); }
    void Leave(const Handler& handler) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [&](const Listener& l) { return l.handler == handler; }),
                         listeners_.end());
    }

    void operator()(Args... args) const {
        // A copy: a handler may join or leave while we call them.
        const std::vector<Listener> listeners = listeners_;
        for (const Listener& l : listeners)
            if (!l.owned || l.owner.Get()) l.handler(args...);
    }

    std::size_t ListenerCount() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

private:
    struct Listener {
        Handler handler;
        engine::Handle<engine::Object> owner;
        bool owned = false;
    };
    void Add(Handler handler, const engine::Object* owner) {
        if (!handler) return;
        for (const Listener& l : listeners_)
            if (l.handler == handler) return;
        Listener l{std::move(handler), {}, owner != nullptr};
        if (owner) l.owner = engine::Handle<engine::Object>(owner);
        listeners_.push_back(std::move(l));
    }

    std::vector<Listener> listeners_;
};
