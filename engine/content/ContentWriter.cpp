/*
 * Turns live objects into JSON. One Writer serves one file: it walks the object tree recursively
 * and hands itself to each field's save function, which can call back into it to write references
 * and warnings. The roots it was built with decide which objects a reference can name by path, so
 * they must be the ones being written.
 */
#include "engine/content/ContentWriter.h"

#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/content/ContentPath.h"
#include "engine/frame/Engine.h"
#include "engine/object/FieldContext.h"
#include "engine/object/FieldTraits.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

using nlohmann::json;

namespace {

bool IsOfTypeName(const Component& c, const std::string& name) { return TypeRegistry::IsA(c, name); }

class Writer : public FieldContext {
public:
    explicit Writer(std::vector<SceneObject*> roots) : roots_(std::move(roots)) {}

    // Tries a path inside this file first, then a loaded template, and else gives null. A
    // reference to the second matching component of an object reads {"ref": "Root/Seat",
    // "component": type, "index": 1}.
    json WriteReference(const Object* target) override {
        if (!target) return nullptr;
        const SceneObject* object = dynamic_cast<const SceneObject*>(target);
        const Component* component = dynamic_cast<const Component*>(target);
        if (component) object = component->gameObject();
        if (!object) return nullptr;
        json ref;
        if (std::string path = ContentPath::PathOf(*object, roots_); !path.empty()) {
            ref["ref"] = path;
        } else if (std::string tmpl = TemplatePath(object); !tmpl.empty()) {
            ref["template"] = tmpl;
        } else {
            Warn("a reference to \"" + object->name() + "\" can't be named from this file; written as null");
            return nullptr;
        }
        if (component) {
            const std::string type = component->TypeName();
            ref["component"] = type;
            int index = 0;
            // The index counts the live components before the target that pass the same type test,
            // so those being destroyed, which are not written, don't shift it. Zero is left out.
            for (auto& c : object->components()) {
                if (c.get() == component) break;
                if (!c->IsDestroying() && IsOfTypeName(*c, type)) ++index;
            }
            if (index > 0) ref["index"] = index;
        }
        return ref;
    }

    void Warn(std::string_view message) override { Log::Warning("ContentWriter: " + std::string(message)); }

    json WriteObject(const SceneObject& o) {
        json e;
        e["name"] = o.name();
        // Values equal to the defaults are left out, here and in the transform below, so a plain
        // object shrinks to its name.
        if (o.tag() != "Untagged") e["tag"] = o.tag();
        if (o.layer() != 0) e["layer"] = o.layer();
        if (!o.activeSelf()) e["active"] = false;
        const Transform* t = o.transform();
        json transform = json::object();
        if (t->localPosition() != glm::vec3(0.0f))
            transform["position"] = FieldTraits<glm::vec3>::Save(t->localPosition(), *this);
        // glm's constructor takes w first, so this is the identity rotation. The comparison is by
        // component: the negated quaternion, though the same rotation, is written.
        if (t->localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            transform["rotation"] = FieldTraits<glm::quat>::Save(t->localRotation(), *this);
        if (t->localScale() != glm::vec3(1.0f))
            transform["scale"] = FieldTraits<glm::vec3>::Save(t->localScale(), *this);
        if (!transform.empty()) e["transform"] = std::move(transform);

        json components = json::array();
        for (auto& c : o.components()) {
            const Component& component = *c;  // typeid of a plain reference: clang warns on *c
            // The Transform has its own "transform" entry above. typeid compares the exact class,
            // so a class derived from Transform would not be skipped here.
            if (c->IsDestroying() || typeid(component) == typeid(Transform)) continue;
            const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(component)));
            if (!type) {
                Warn("a component of \"" + o.name() + "\" has an unregistered type; left out");
                continue;
            }
            json entry;
            entry["type"] = type->name;
            if (!c->enabled()) entry["enabled"] = false;
            json fields = json::object();
            for (const FieldInfo* f : TypeRegistry::AllFields(*type)) fields[f->name] = f->save(*c, *this);
            if (!fields.empty()) entry["fields"] = std::move(fields);
            components.push_back(std::move(entry));
        }
        if (!components.empty()) e["components"] = std::move(components);

        // An object being destroyed takes its whole subtree out of the file, as the recursion
        // never enters it.
        json children = json::array();
        for (auto& child : o.children())
            if (!child->IsDestroying()) children.push_back(WriteObject(*child));
        if (!children.empty()) e["children"] = std::move(children);
        return e;
    }

private:
    // Only a template's root object has a path in the library. A reference to a child inside a
    // template therefore gives an empty string here and is written as null with a warning.
    static std::string TemplatePath(const SceneObject* object) {
        Engine* engine = Engine::Get();
        if (!engine || !object->isAsset()) return {};
        auto* loader = engine->GetSystem<ContentLoader>();
        return loader ? loader->templates().PathOf(object) : std::string();
    }

    std::vector<SceneObject*> roots_;
};

}  // namespace

// The cast is there because the root list holds non-const pointers; the writer only reads through
// them. With a single root, paths in the file start at this object even when it has a parent.
json ContentWriter::WriteTemplate(const SceneObject& root) {
    Writer w({const_cast<SceneObject*>(&root)});
    return {{"root", w.WriteObject(root)}};
}

json ContentWriter::WriteScene(const Scene& scene) {
    auto roots = scene.GetRootGameObjects();
    Writer w(roots);
    json objects = json::array();
    for (SceneObject* r : roots)
        if (!r->IsDestroying()) objects.push_back(w.WriteObject(*r));
    return {{"objects", std::move(objects)}};
}

// Indents by two spaces. dump throws a type_error when a string, such as an object name, is not
// valid UTF-8.
std::string ContentWriter::ToText(const json& file) { return file.dump(2); }

}  // namespace engine
