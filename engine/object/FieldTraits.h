#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/object/ComponentType.h"
#include "engine/object/EnumNames.h"
#include "engine/object/FieldContext.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

namespace engine {

// How one field type is written to content, read back and copied between components.
// Every supported type has:
//   static std::string Name();
//   static nlohmann::json Save(const T&, FieldContext&);
//   static bool Load(T&, const nlohmann::json&, FieldContext&, std::string& error);  // T unchanged on failure
//   static void Copy(const T& from, T& to, const ObjectRemap&);
//   static constexpr bool hasReferences;  // false lets containers copy by plain assignment
// Supported: bool, integers, float, double, std::string, enums, glm::vec2/3/4, glm::quat,
// Handle<SceneObject>, Handle<SomeComponent>, std::vector of any of these, SerializedDictionary.
template <class T, class Enable = void>
struct FieldTraits {
    static constexpr bool supported = false;
};

namespace detail {

// "[2]" + ": expected a number", or "[2]" + ".x: ..." when the inner error names a member itself.
std::string NestError(const std::string& where, const std::string& inner);
bool ReadSigned(const nlohmann::json& j, long long min, long long max, long long& out, std::string& error);
bool ReadUnsigned(const nlohmann::json& j, unsigned long long max, unsigned long long& out, std::string& error);
// Writes a float by its shortest decimal form, so 0.1f reads as 0.1 and not 0.10000000149.
nlohmann::json FloatToJson(float value);
// The component on `object` that a component reference names: "component" (registered type name,
// bases count) and "index" (among those), or else the first one `accepts` takes.
const Component* PickComponent(const SceneObject* object, const nlohmann::json& reference,
                               bool (*accepts)(const Component*), std::type_index wanted, std::string& error);
std::string IntegerName(bool isSigned, std::size_t bytes);

}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "bool"; }
    static nlohmann::json Save(const bool& v, FieldContext&) { return v; }
    static bool Load(bool& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const bool& from, bool& to, const ObjectRemap&) { to = from; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return detail::IntegerName(std::is_signed_v<T>, sizeof(T)); }
    static nlohmann::json Save(const T& v, FieldContext&) { return v; }
    static bool Load(T& out, const nlohmann::json& j, FieldContext&, std::string& error) {
        if constexpr (std::is_signed_v<T>) {
            long long v = 0;
            if (!detail::ReadSigned(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, error))
                return false;
            out = static_cast<T>(v);
        } else {
            unsigned long long v = 0;
            if (!detail::ReadUnsigned(j, std::numeric_limits<T>::max(), v, error)) return false;
            out = static_cast<T>(v);
        }
        return true;
    }
    static void Copy(const T& from, T& to, const ObjectRemap&) { to = from; }
};

template <>
struct FieldTraits<float> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "float"; }
    static nlohmann::json Save(const float& v, FieldContext&) { return detail::FloatToJson(v); }
    static bool Load(float& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const float& from, float& to, const ObjectRemap&) { to = from; }
};

template <>
struct FieldTraits<double> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "double"; }
    static nlohmann::json Save(const double& v, FieldContext&) { return v; }
    static bool Load(double& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const double& from, double& to, const ObjectRemap&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "string"; }
    static nlohmann::json Save(const std::string& v, FieldContext&) { return v; }
    static bool Load(std::string& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const std::string& from, std::string& to, const ObjectRemap&) { to = from; }
};

// Enums: by name when the enum has an EnumNames table (numbers are read either way).
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Underlying = std::underlying_type_t<E>;
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "enum"; }
    static nlohmann::json Save(const E& v, FieldContext&) {
        if (const std::string* name = EnumNames<E>::NameOf(v)) return *name;
        return static_cast<Underlying>(v);
    }
    static bool Load(E& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        if (j.is_string()) {
            if (!EnumNames<E>::HasNames()) {
                error = "expected a number (this enum has no names)";
                return false;
            }
            if (!EnumNames<E>::Parse(j.get_ref<const std::string&>(), out)) {
                error = "unknown name \"" + j.get<std::string>() + "\"";
                return false;
            }
            return true;
        }
        Underlying v{};
        if (!FieldTraits<Underlying>::Load(v, j, ctx, error)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static void Copy(const E& from, E& to, const ObjectRemap&) { to = from; }
};

// Vectors and colours: arrays of numbers, [x, y, z] or [r, g, b, a].
template <int N>
struct FloatArrayTraits {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "vec" + std::to_string(N); }
    static nlohmann::json Save(const V& v, FieldContext&) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(detail::FloatToJson(v[i]));
        return a;
    }
    static bool Load(V& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
            error = "expected an array of " + std::to_string(N) + " numbers";
            return false;
        }
        V v{};
        for (int i = 0; i < N; ++i) {
            std::string inner;
            if (!FieldTraits<float>::Load(v[i], j[static_cast<std::size_t>(i)], ctx, inner)) {
                error = detail::NestError("[" + std::to_string(i) + "]", inner);
                return false;
            }
        }
        out = v;
        return true;
    }
    static void Copy(const V& from, V& to, const ObjectRemap&) { to = from; }
};

template <> struct FieldTraits<glm::vec2> : FloatArrayTraits<2> {};
template <> struct FieldTraits<glm::vec3> : FloatArrayTraits<3> {};
template <> struct FieldTraits<glm::vec4> : FloatArrayTraits<4> {};

// Rotations are written as Euler degrees [x, y, z] (the transform's z-x-y order); a raw
// quaternion [x, y, z, w] is read as well.
template <>
struct FieldTraits<glm::quat> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "quat"; }
    static nlohmann::json Save(const glm::quat& v, FieldContext&);
    static bool Load(glm::quat& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const glm::quat& from, glm::quat& to, const ObjectRemap&) { to = from; }
};

// References: null, {"ref": "Root/a/b"} (an object of the same file, by path), or
// {"template": "prefabs/X.json"} (a template's root); component references add
// "component": "TypeName" and, for a second one of that type, "index": 1.
template <class T>
struct FieldTraits<Handle<T>> {
    static constexpr bool isObject = std::is_same_v<T, SceneObject>;
    static constexpr bool supported = isObject || std::is_base_of_v<Component, T>;
    static constexpr bool hasReferences = true;
    static std::string Name() { return isObject ? "Handle<SceneObject>" : "Handle<Component>"; }
    static nlohmann::json Save(const Handle<T>& v, FieldContext& ctx) { return ctx.WriteReference(v.Get()); }
    static bool Load(Handle<T>& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_object()) {
            error = "expected a reference ({\"ref\": path}, {\"template\": path} or null)";
            return false;
        }
        const SceneObject* object = nullptr;
        if (!ctx.ResolveObject(j, object, error)) return false;
        if constexpr (isObject) {
            if (j.contains("component")) {
                error = "a scene object reference takes no \"component\"";
                return false;
            }
            out = Handle<T>(object);
        } else {
            const Component* c = detail::PickComponent(
                object, j, [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; }, typeid(T), error);
            if (!c) return false;
            out = Handle<T>(dynamic_cast<const T*>(c));
        }
        return true;
    }
    static void Copy(const Handle<T>& from, Handle<T>& to, const ObjectRemap& remap) {
        const T* original = from.Get();
        to = original ? Handle<T>(dynamic_cast<const T*>(remap(original))) : Handle<T>();
    }
};

template <class E>
struct FieldTraits<std::vector<E>, std::enable_if_t<FieldTraits<E>::supported>> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = FieldTraits<E>::hasReferences;
    static std::string Name() { return "vector<" + FieldTraits<E>::Name() + ">"; }
    static nlohmann::json Save(const std::vector<E>& v, FieldContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldTraits<E>::Save(e, ctx));
        return a;
    }
    static bool Load(std::vector<E>& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        if (!j.is_array()) {
            error = "expected an array";
            return false;
        }
        std::vector<E> v;
        v.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            E e{};
            std::string inner;
            if (!FieldTraits<E>::Load(e, j[i], ctx, inner)) {
                error = detail::NestError("[" + std::to_string(i) + "]", inner);
                return false;
            }
            v.push_back(std::move(e));
        }
        out = std::move(v);
        return true;
    }
    static void Copy(const std::vector<E>& from, std::vector<E>& to, const ObjectRemap& remap) {
        if constexpr (!hasReferences) {
            to = from;
        } else {
            std::vector<E> v;
            v.reserve(from.size());
            for (const auto& e : from) {
                E c{};
                FieldTraits<E>::Copy(e, c, remap);
                v.push_back(std::move(c));
            }
            to = std::move(v);
        }
    }
};

}  // namespace engine
