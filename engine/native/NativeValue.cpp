/*
 * Turns native values into type names, signatures, JSON and log text. The variant's order has to
 * match NativeType, because TypeOf casts one to the other and the names and signatures build on
 * it. The two converters instead visit the variant with one overload for each alternative, and
 * share a helper that gives a float its shortest decimal form.
 */
#include "engine/native/NativeValue.h"

#include <charconv>

namespace engine {

namespace {

template <class T>
std::string ShortestText(T number) {
    // The shortest form of a float or double is far below 64 characters, so the conversion cannot
    // run out of room. to_chars writes no terminating null; the returned pointer marks the end.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Index 3, std::int64_t, becomes NativeType::Long. Changing the order of one list without the
// other would mislabel values with no compile error.
NativeType TypeOf(const NativeValue& value) { return static_cast<NativeType>(value.index()); }

const char* NativeTypeName(NativeType type) {
    switch (type) {
        case NativeType::Void: return "void";
        case NativeType::Bool: return "bool";
        case NativeType::Int: return "int";
        case NativeType::Long: return "long";
        case NativeType::Float: return "float";
        case NativeType::Double: return "double";
        case NativeType::String: return "string";
    }
    // Reached only with a number outside the enumerators; the switch has no default, so compilers
    // can warn when a new enumerator is not handled.
    return "?";
}

std::string NativeSignature(const std::vector<NativeType>& types) {
    // An empty list gives "()".
    std::string out = "(";
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (i > 0) out += ", ";
        out += NativeTypeName(types[i]);
    }
    return out + ")";
}

std::vector<NativeType> TypesOf(const std::vector<NativeValue>& values) {
    std::vector<NativeType> types;
    types.reserve(values.size());
    for (const auto& v : values) types.push_back(TypeOf(v));
    return types;
}

nlohmann::json NativeValueToJson(const NativeValue& value) {
    struct Visitor {
        nlohmann::json operator()(std::monostate) const { return nullptr; }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(int i) const { return i; }
        nlohmann::json operator()(std::int64_t i) const { return i; }
        nlohmann::json operator()(float f) const {
            // The double nearest the float's shortest text prints as that text.
            const std::string text = ShortestText(f);
            double d = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), d);
            return d;
        }
        nlohmann::json operator()(double d) const { return d; }
        nlohmann::json operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

std::string NativeValueText(const NativeValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return ShortestText(f); }
        std::string operator()(double d) const { return ShortestText(d); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
