/*
 * Runs calls that content binds to UI events, and reads, writes and copies them as component
 * fields. Load separates mistakes in the data, which fail it, from calls that merely can't be made
 * yet, which only warn. Invoke therefore checks target, component and message again each time it
 * runs. Copy redirects the target through the remap supplied by the object copier.
 */
#include "engine/object/PersistentCall.h"

#include <charconv>
#include <cmath>

#include "engine/object/Component.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Names a call for logs, such as UI call ShopPanel.Buy on "Shop". It also works for a dead target,
// shown as (gone), so the failure paths can use it.
std::string Describe(const PersistentCall& call) {
    const SceneObject* o = call.target.Get();
    return "UI call " + (call.component.empty() ? std::string() : call.component + ".") + call.method + " on \"" +
           (o ? o->name() : std::string("(gone)")) + "\"";
}

// Looks up the component's actual type, not the static one; an unregistered type counts as having
// no message.
bool HasMessage(const Component& c, const std::string& method) {
    const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(c)));
    return type && TypeRegistry::FindMessage(*type, method);
}

// The JSON type picks the variant's alternative: 3 becomes an int, 3.0 a float and null no
// argument. Arrays and objects are refused.
bool ReadArgument(const nlohmann::json& j, MessageArg& out, std::string& error) {
    if (j.is_null()) out = std::monostate{};
    else if (j.is_string()) out = j.get<std::string>();
    else if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer() || j.is_number_unsigned()) {
        int v = 0;
        std::string why;
        FieldContext plain;
        // Goes through the int field loader, so an integer it refuses becomes an error here too.
        if (!FieldTraits<int>::Load(v, j, plain, why)) {
            error = ".argument: " + why;
            return false;
        }
        out = v;
    } else if (j.is_number_float()) {
        // JSON floats are read as double and narrowed, so a value like 0.1 loses precision.
        out = static_cast<float>(j.get<double>());
    } else {
        error = ".argument: expected a string, number, true/false or null";
        return false;
    }
    return true;
}

// The reverse of ReadArgument. An empty argument would give null, but Save leaves the member out
// in that case.
nlohmann::json WriteArgument(const MessageArg& a) {
    if (auto s = std::get_if<std::string>(&a)) return *s;
    if (auto i = std::get_if<int>(&a)) return *i;
    if (auto f = std::get_if<float>(&a)) return detail::FloatToJson(*f);
    if (auto b = std::get_if<bool>(&a)) return *b;
    return nullptr;
}

}  // namespace

bool PersistentCall::Invoke(const Object* context) const {
    SceneObject* o = target.Get();
    if (!o) {
        Log::Error(Describe(*this) + " not made: its target is gone", context);
        return false;
    }
    // Without a component name the object passes the message on, and one failure covers every
    // component. With a name, the missing component and the missing message are reported
    // separately.
    if (component.empty()) {
        if (o->SendMessage(method, argument)) return true;
        Log::Error(Describe(*this) + " not made: no component there has that message", context);
        return false;
    }
    Component* c = o->GetComponent(component);
    if (!c) {
        Log::Error(Describe(*this) + " not made: the object has no " + component, context);
        return false;
    }
    if (!c->SendMessage(method, argument)) {
        Log::Error(Describe(*this) + " not made: " + c->TypeName() + " has no message \"" + method + "\"", context);
        return false;
    }
    return true;
}

nlohmann::json FieldTraits<PersistentCall>::Save(const PersistentCall& v, FieldContext& ctx) {
    nlohmann::json j;
    // A dead target is passed on as null; Load accepts a null target with a warning, so the call
    // survives a round trip.
    j["target"] = ctx.WriteReference(v.target.Get());
    if (!v.component.empty()) j["component"] = v.component;
    j["method"] = v.method;
    if (!std::holds_alternative<std::monostate>(v.argument)) j["argument"] = WriteArgument(v.argument);
    return j;
}

bool FieldTraits<PersistentCall>::Load(PersistentCall& out, const nlohmann::json& j, FieldContext& ctx,
                                       std::string& error) {
    if (!j.is_object()) {
        error = "expected {\"target\": {\"ref\": path}, \"component\": type, \"method\": name}";
        return false;
    }
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "argument")
            ctx.Warn("UI call: unknown member \"" + key + "\"; ignored");
    // Filled separately and moved to out only on success, so a failed load leaves the caller's
    // value unchanged.
    PersistentCall call;
    auto target = j.find("target");
    if (target == j.end()) {
        error = ".target: a call needs a target object ({\"ref\": path})";
        return false;
    }
    std::string why;
    if (!FieldTraits<Handle<SceneObject>>::Load(call.target, *target, ctx, why)) {
        error = detail::NestError(".target", why);
        return false;
    }
    auto method = j.find("method");
    // The type checks come first because get_ref throws on a value that isn't a string.
    if (method == j.end() || !method->is_string() || method->get_ref<const std::string&>().empty()) {
        error = ".method: expected a message name";
        return false;
    }
    call.method = method->get<std::string>();
    if (auto comp = j.find("component"); comp != j.end()) {
        if (!comp->is_string()) {
            error = ".component: expected a component type name";
            return false;
        }
        call.component = comp->get<std::string>();
        // An empty string is accepted and means the same as leaving the member out: any component.
        if (!call.component.empty() && !TypeRegistry::Find(call.component)) {
            error = ".component: unknown component type \"" + call.component + "\"";
            return false;
        }
    }
    if (auto arg = j.find("argument"); arg != j.end() && !ReadArgument(*arg, call.argument, error)) return false;

    // A null target is what a writer leaves for an object it can't name: the call stays, dead.
    const SceneObject* o = call.target.Get();
    if (!o) {
        ctx.Warn(Describe(call) + ": no target; the call fails when it runs");
        out = std::move(call);
        return true;
    }
    // Components may still be added in Awake, so a call that can't be made yet only warns.
    bool reachable = false;
    if (!call.component.empty()) {
        // The named type is tried first, which works even if the component isn't there yet. The
        // component found under that name may be of a derived type with more messages, so its
        // actual type is tried next.
        const ComponentType* type = TypeRegistry::Find(call.component);
        reachable = type && TypeRegistry::FindMessage(*type, call.method);
        const Component* c = o->GetComponent(call.component);
        if (!reachable && c) reachable = HasMessage(*c, call.method);
    } else {
        // One component with the message is enough.
        for (auto& c : o->components()) reachable = reachable || HasMessage(*c, call.method);
    }
    if (!reachable) ctx.Warn(Describe(call) + ": no such message there (yet); the call fails unless one is added");
    out = std::move(call);
    return true;
}

void FieldTraits<PersistentCall>::Copy(const PersistentCall& from, PersistentCall& to, const ObjectRemap& remap) {
    PersistentCall c = from;
    const SceneObject* original = from.target.Get();
    // The remap returns the counterpart in the copy, or the same object if it was outside the
    // copied tree. It deals in Object pointers, hence the cast back. A dead target becomes an
    // empty handle.
    c.target = original ? Handle<SceneObject>(dynamic_cast<const SceneObject*>(remap(original)))
                        : Handle<SceneObject>();
    to = std::move(c);
}

}  // namespace engine
