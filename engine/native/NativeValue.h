#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// One argument or result of a call into the native layer, typed as the native side sees it:
// boolean, 32-bit int, 64-bit long, float, double or text. Empty (monostate) is "no value":
// the result of a void method, or a null answer.
using NativeValue = std::variant<std::monostate, bool, int, std::int64_t, float, double, std::string>;

// The declared type of a native parameter or result. The enumerators follow NativeValue's order.
enum class NativeType { Void, Bool, Int, Long, Float, Double, String };

NativeType TypeOf(const NativeValue& value);
// "void", "bool", "int", "long", "float", "double", "string".
const char* NativeTypeName(NativeType type);
// "(long, string)": a parameter list for log lines.
std::string NativeSignature(const std::vector<NativeType>& types);
std::vector<NativeType> TypesOf(const std::vector<NativeValue>& values);

// JSON for the call log. A float goes through its shortest decimal text, so 0.3f is written 0.3
// and not 0.30000001192092896.
nlohmann::json NativeValueToJson(const NativeValue& value);
// Plain text for log lines; strings are quoted.
std::string NativeValueText(const NativeValue& value);

}  // namespace engine
