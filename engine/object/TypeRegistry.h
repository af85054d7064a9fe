#pragma once

#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/object/ComponentType.h"
#include "engine/object/FieldTraits.h"

namespace engine {

// The one table of component types. It serves content loading (type by name, fields),
// template copies (fields), messages from the native bridge, content button bindings,
// delayed calls by name and animation events (messages), and routines started by name.
//
// Register a type once, in its .cpp file:
//   namespace { const bool registered = engine::TypeRegistry::Register<Guest>("Guest")
//       .Base<Actor>().Field("speed", &Guest::speed).Message("Exit", &Guest::Exit).Done(); }
class TypeRegistry {
public:
    template <class T> class Builder;

    template <class T>
    static Builder<T> Register(std::string name);

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    template <class T> static const ComponentType* Find() { return Find(std::type_index(typeid(T))); }
    static std::unique_ptr<Component> Create(std::string_view name);

    using MessageFn = std::function<void(Component&, const MessageArg&)>;
    using RoutineFn = std::function<Routine(Component&)>;

    // The registered base of a type; null when it names none or the base isn't registered (yet).
    static const ComponentType* BaseOf(const ComponentType& type);
    // True when the type or one of its registered bases has that name.
    static bool IsA(const ComponentType& type, std::string_view name);
    // The same for a component's own type; false for unregistered types.
    static bool IsA(const Component& component, std::string_view name);
    // Looks a message up on the type and then its registered bases.
    static const MessageFn* FindMessage(const ComponentType& type, std::string_view method);
    static const RoutineFn* FindRoutine(const ComponentType& type, std::string_view name);
    // Every field of the type, bases first.
    static std::vector<const FieldInfo*> AllFields(const ComponentType& type);

    static ComponentType& Entry(std::string name, std::type_index type);
};

namespace detail {

inline std::string ArgAsString(const MessageArg& a) {
    if (auto s = std::get_if<std::string>(&a)) return *s;
    if (auto i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    if (auto f = std::get_if<float>(&a)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, r.ptr);
    }
    return {};
}

inline int ArgAsInt(const MessageArg& a) {
    if (auto i = std::get_if<int>(&a)) return *i;
    if (auto f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    if (auto s = std::get_if<std::string>(&a)) {
        int v = 0;
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}

inline float ArgAsFloat(const MessageArg& a) {
    if (auto f = std::get_if<float>(&a)) return *f;
    if (auto i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
    if (auto s = std::get_if<std::string>(&a)) {
        float v = 0.0f;
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0.0f;
}

inline bool ArgAsBool(const MessageArg& a) {
    if (auto b = std::get_if<bool>(&a)) return *b;
    if (auto s = std::get_if<std::string>(&a)) return *s == "true" || *s == "True" || *s == "1";
    return ArgAsInt(a) != 0;
}

}  // namespace detail

template <class T>
class TypeRegistry::Builder {
public:
    explicit Builder(ComponentType& type) : type_(type) {}

    // Inherit the base's fields and messages. Only the base's C++ type is kept here: the base may
    // register in another file, after this one (static registration order is not defined).
    template <class B>
    Builder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        static_assert(!std::is_same_v<B, T>, "a type can't be its own base");
        type_.baseType = std::type_index(typeid(B));
        return *this;
    }

    Builder& Message(const std::string& name, void (T::*m)()) {
        type_.messages[name] = [m](Component& c, const MessageArg&) { (static_cast<T&>(c).*m)(); };
        return *this;
    }
    Builder& Message(const std::string& name, void (T::*m)(const std::string&)) {
        return Bind(name, m, &detail::ArgAsString);
    }
    Builder& Message(const std::string& name, void (T::*m)(std::string)) { return Bind(name, m, &detail::ArgAsString); }
    Builder& Message(const std::string& name, void (T::*m)(int)) { return Bind(name, m, &detail::ArgAsInt); }
    Builder& Message(const std::string& name, void (T::*m)(float)) { return Bind(name, m, &detail::ArgAsFloat); }
    Builder& Message(const std::string& name, void (T::*m)(bool)) { return Bind(name, m, &detail::ArgAsBool); }
    Builder& Routine(const std::string& name, engine::Routine (T::*m)()) {
        type_.routines[name] = [m](Component& c) { return (static_cast<T&>(c).*m)(); };
        return *this;
    }
    // A serialised field: content sets it by name, template copies copy it. Members of a base
    // class work too (&Base::speed). The types FieldTraits supports are accepted; a second field
    // of the same name replaces the first.
    template <class C, class M>
    Builder& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the type or one of its bases");
        static_assert(FieldTraits<M>::supported, "this member type can't be a content field");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<M>::Name();
        f.save = [member](const Component& c, FieldContext& ctx) {
            return FieldTraits<M>::Save(static_cast<const T&>(c).*member, ctx);
        };
        f.load = [member](Component& c, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
            return FieldTraits<M>::Load(static_cast<T&>(c).*member, j, ctx, error);
        };
        f.copy = [member](const Component& from, Component& to, const ObjectRemap& remap) {
            FieldTraits<M>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
        };
        return AddField(std::move(f));
    }
    // A serialised value reached through a getter and a setter (for members kept private so
    // that the setter can check them): Property<glm::vec3>("size", &Box::size, &Box::SetSize).
    template <class V, class G, class S>
    Builder& Property(const std::string& name, G getter, S setter) {
        static_assert(FieldTraits<V>::supported, "this value type can't be a content field");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<V>::Name();
        f.save = [getter](const Component& c, FieldContext& ctx) {
            V v = std::invoke(getter, static_cast<const T&>(c));
            return FieldTraits<V>::Save(v, ctx);
        };
        f.load = [getter, setter](Component& c, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
            V v = std::invoke(getter, static_cast<const T&>(c));
            if (!FieldTraits<V>::Load(v, j, ctx, error)) return false;
            std::invoke(setter, static_cast<T&>(c), v);
            return true;
        };
        f.copy = [getter, setter](const Component& from, Component& to, const ObjectRemap& remap) {
            V v = std::invoke(getter, static_cast<const T&>(from));
            V out = v;
            FieldTraits<V>::Copy(v, out, remap);
            std::invoke(setter, static_cast<T&>(to), out);
        };
        return AddField(std::move(f));
    }
    // Adds a field with explicit save/load/copy, for values no member pointer reaches.
    Builder& AddField(FieldInfo field) {
        for (auto& existing : type_.fields)
            if (existing.name == field.name) {
                existing = std::move(field);
                return *this;
            }
        type_.fields.push_back(std::move(field));
        return *this;
    }

    ComponentType& type() { return type_; }
    bool Done() const { return true; }
    operator bool() const { return true; }

private:
    template <class M, class Convert>
    Builder& Bind(const std::string& name, M m, Convert convert) {
        type_.messages[name] = [m, convert](Component& c, const MessageArg& a) { (static_cast<T&>(c).*m)(convert(a)); };
        return *this;
    }

    ComponentType& type_;
};

template <class T>
TypeRegistry::Builder<T> TypeRegistry::Register(std::string name) {
    ComponentType& type = Entry(std::move(name), std::type_index(typeid(T)));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        type.create = [] {
            std::unique_ptr<Component> c(new T());
            c->frameHooks_ = Component::FrameHooksOf<T>();
            return c;
        };
    }
    return Builder<T>(type);
}

}  // namespace engine
