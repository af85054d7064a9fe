#pragma once

#include <string>
#include <variant>

namespace engine {

// The argument of a message sent by name (native-bridge callbacks, content bindings,
// delayed calls, animation events). Empty for messages that take none.
using MessageArg = std::variant<std::monostate, std::string, int, float, bool>;

}  // namespace engine
