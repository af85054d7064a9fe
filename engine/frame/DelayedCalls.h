#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

class Component;

// Delayed calls of a component's registered message by name, on scaled time.
// They fire in the frame's delayed-call phase, go on while the object is inactive and end
// when the component is destroyed or the call is cancelled.
class DelayedCalls {
public:
    // period <= 0: once.
    void Add(Component* target, std::string method, double delay, double period);
    void Cancel(const Component* target, std::string_view method);
    void CancelAll(const Component* target);
    bool IsPending(const Component* target, std::string_view method) const;
    bool IsPending(const Component* target) const;
    std::size_t Count() const { return calls_.size(); }

    void Run();

private:
    struct Call {
        std::uint64_t id = 0;
        Handle<Component> target;
        std::string method;
        double due = 0.0;
        double period = 0.0;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
