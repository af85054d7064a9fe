#pragma once

#include <string>

namespace engine {

class Object;

// What the system module asks of the objects above it: the name a log line gives the object it is
// about. The object module binds it; without it a line names no object.
class ObjectPort {
public:
    virtual ~ObjectPort() = default;
    // "#<instance id>", or "" for none.
    virtual std::string LogName(const Object&) const { return {}; }
};

}  // namespace engine
