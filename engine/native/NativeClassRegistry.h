#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/native/NativeStandIn.h"

namespace engine {

// The native classes that calls can reach, by their full class name.
class NativeClassRegistry {
public:
    // Adds a class. A name already taken is refused with an error log (null): the classes live as
    // long as the registry, so references to them stay good.
    NativeStandIn* Register(std::unique_ptr<NativeStandIn> standIn);
    NativeStandIn* Find(std::string_view className) const;
    template <class T> T* Find(std::string_view className) const { return dynamic_cast<T*>(Find(className)); }

    // Runs every class's due timers, in class-name order.
    void RunDueTimers(double now);
    std::size_t size() const { return classes_.size(); }

private:
    std::map<std::string, std::unique_ptr<NativeStandIn>, std::less<>> classes_;
};

}  // namespace engine
