/*
 * Checks JSON values and converts them into typed fields, and turns floats and rotations back into
 * JSON. The Load functions here and the templates in the header share the detail helpers, which
 * handle integer ranges, component lookup and error text. A Load writes its out parameter only
 * once the whole value has passed, so a refused value leaves the field as it was. Errors travel
 * outwards as text, and enclosing levels prefix their position through NestError.
 */
#include "engine/object/FieldTraits.h"

#include <charconv>
#include <cmath>

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace detail {

std::string NestError(const std::string& where, const std::string& inner) {
    if (!inner.empty() && (inner[0] == '[' || inner[0] == '.')) return where + inner;
    return where + ": " + inner;
}

namespace {

std::string RangeText(long long min, long long max) {
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// A float in JSON that holds a whole number ("3.0") counts as one.
bool WholeDouble(const nlohmann::json& j, double& d) {
    d = j.get<double>();
    // The finite test is needed because floor leaves infinity unchanged, so infinity would
    // otherwise count as whole.
    return std::isfinite(d) && std::floor(d) == d;
}

bool IsOfTypeName(const Component& c, std::string_view name) { return TypeRegistry::IsA(c, name); }

}  // namespace

// Only max is tested for unsigned values, so min must be zero or less and max must not be
// negative. For an int8 field, 3.0 gives 3, 300 gives the range error and 2.5 falls through to the
// last error.
bool ReadSigned(const nlohmann::json& j, long long min, long long max, long long& out, std::string& error) {
    // This test comes first because is_number_integer is also true for unsigned values, and
    // reading 2^63 as a long long would turn it negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(max)) {
            error = RangeText(min, max);
            return false;
        }
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < min || v > max) {
            error = RangeText(min, max);
            return false;
        }
        out = v;
        return true;
    }
    double d = 0.0;
    if (j.is_number_float() && WholeDouble(j, d)) {
        // In double the 64-bit maximum rounds up to 2^63, which no long long holds.
        if (d < static_cast<double>(min) || d > static_cast<double>(max) || d >= 9223372036854775808.0) {
            error = RangeText(min, max);
            return false;
        }
        out = static_cast<long long>(d);
        return true;
    }
    error = "expected a whole number";
    return false;
}

bool ReadUnsigned(const nlohmann::json& j, unsigned long long max, unsigned long long& out, std::string& error) {
    const std::string range = "expected a whole number from 0 to " + std::to_string(max);
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > max) {
            error = range;
            return false;
        }
        out = u;
        return true;
    }
    if (j.is_number_integer()) {  // a negative number (non-negative ones are "unsigned" above)
        error = range;
        return false;
    }
    double d = 0.0;
    if (j.is_number_float() && WholeDouble(j, d)) {
        // The 64-bit maximum rounds up to 2^64 as a double, so the comparison with max alone would
        // let 2^64 through to a cast that can't hold it.
        if (d < 0.0 || d > static_cast<double>(max) || d >= 18446744073709551616.0) {
            error = range;
            return false;
        }
        out = static_cast<unsigned long long>(d);
        return true;
    }
    error = "expected a whole number";
    return false;
}

nlohmann::json FloatToJson(float value) {
    if (!std::isfinite(value)) return nullptr;  // JSON has no infinities; reads back as a type error
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0.0;
    // to_chars writes no terminating zero, so r.ptr marks where the text ends.
    std::from_chars(buf, r.ptr, d);
    // The shortest float text read as a double rounds back to the same float; check anyway.
    if (static_cast<float>(d) != value) d = static_cast<double>(value);
    return d;
}

// Sizes are counted in bytes: one signed byte gives "int8", eight unsigned bytes give "uint64".
std::string IntegerName(bool isSigned, std::size_t bytes) {
    if (bytes == sizeof(int)) return isSigned ? "int" : "unsigned";
    return (isSigned ? "int" : "uint") + std::to_string(bytes * 8);
}

const Component* PickComponent(const SceneObject* object, const nlohmann::json& reference,
                               bool (*accepts)(const Component*), std::type_index wanted, std::string& error) {
    const ComponentType* wantedType = TypeRegistry::Find(wanted);
    const std::string wantedName = wantedType ? wantedType->name : std::string("component of the field's type");
    if (!object) {
        error = "the reference names no object";
        return nullptr;
    }
    long long index = 0;
    // A missing index means 0, the first match.
    if (auto it = reference.find("index"); it != reference.end()) {
        std::string inner;
        if (!ReadSigned(*it, 0, 1 << 20, index, inner)) {
            error = NestError(".index", inner);
            return nullptr;
        }
    }
    // The index counts from zero, so " #1" in a message means the second match; index 0 adds
    // nothing.
    const std::string indexText = index > 0 ? " #" + std::to_string(index) : std::string();
    long long seen = 0;
    if (auto it = reference.find("component"); it != reference.end()) {
        if (!it->is_string()) {
            error = ".component: expected a component type name";
            return nullptr;
        }
        const auto& name = it->get_ref<const std::string&>();
        for (auto& c : object->components()) {
            if (c->IsDestroying() || !IsOfTypeName(*c, name)) continue;
            // Components of other types don't advance the count. With index 1, the first match
            // compares 0 and is skipped, and the second compares 1 and is taken.
            if (seen++ != index) continue;
            // The named type alone decides which component is meant. If that one doesn't fit the
            // field, the load fails instead of trying a later one.
            if (!accepts(c.get())) {
                error = "the " + name + " on \"" + object->name() + "\" is not a " + wantedName;
                return nullptr;
            }
            return c.get();
        }
        error = "no " + name + indexText + " on \"" + object->name() + "\"";
        return nullptr;
    }
    // Without a type name, the field's own type selects. The count must stay last in the
    // condition, so that only live, accepted components advance it.
    for (auto& c : object->components())
        if (!c->IsDestroying() && accepts(c.get()) && seen++ == index) return c.get();
    error = "no " + wantedName + indexText + " on \"" + object->name() + "\"";
    return nullptr;
}

}  // namespace detail

bool FieldTraits<bool>::Load(bool& out, const nlohmann::json& j, FieldContext&, std::string& error) {
    if (!j.is_boolean()) {
        error = "expected true or false";
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FieldTraits<float>::Load(float& out, const nlohmann::json& j, FieldContext&, std::string& error) {
    if (!j.is_number()) {
        error = "expected a number";
        return false;
    }
    // Whole numbers are accepted too. The range is checked as a double, before narrowing, so 1e39
    // is refused instead of being cast to a float that can't hold it.
    const double d = j.get<double>();
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        error = "number out of range for a float";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool FieldTraits<double>::Load(double& out, const nlohmann::json& j, FieldContext&, std::string& error) {
    if (!j.is_number()) {
        error = "expected a number";
        return false;
    }
    out = j.get<double>();
    return true;
}

bool FieldTraits<std::string>::Load(std::string& out, const nlohmann::json& j, FieldContext&, std::string& error) {
    if (!j.is_string()) {
        error = "expected a string";
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// A rotation loaded from four numbers is therefore written back as three Euler angles.
nlohmann::json FieldTraits<glm::quat>::Save(const glm::quat& v, FieldContext& ctx) {
    return FieldTraits<glm::vec3>::Save(Transform::QuatToEuler(v), ctx);
}

bool FieldTraits<glm::quat>::Load(glm::quat& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
    if (j.is_array() && j.size() == 4) {
        glm::vec4 q{};
        if (!FieldTraits<glm::vec4>::Load(q, j, ctx, error)) return false;
        // Content puts w last but the glm constructor takes it first, so [0, 0, 0, 1] becomes the
        // identity rotation.
        const glm::quat raw(q.w, q.x, q.y, q.z);
        // Normalising divides by the length, so a length near zero has to be refused first. Other
        // lengths are accepted: [0, 0, 0, 2] also ends up as the identity.
        if (glm::length(raw) < 1e-6f) {
            error = "a zero quaternion is no rotation";
            return false;
        }
        out = glm::normalize(raw);
        return true;
    }
    glm::vec3 euler{};
    if (!j.is_array() || j.size() != 3) {
        error = "expected Euler degrees [x, y, z] (or a quaternion [x, y, z, w])";
        return false;
    }
    if (!FieldTraits<glm::vec3>::Load(euler, j, ctx, error)) return false;
    out = Transform::EulerToQuat(euler);
    return true;
}

}  // namespace engine
