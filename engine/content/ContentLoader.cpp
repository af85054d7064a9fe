/*
 * Turns JSON text into scene objects or object templates, in passes kept apart on purpose. A
 * Session first creates the objects and components of one file, while noting pointers to their
 * field values in the parsed document; it then loads those fields, so a reference can reach an
 * object listed later. Instances and template references go back through AcquireTemplate, which
 * reads a template in a Session of its own and commits it to the library. OnAfterLoad runs once
 * the fields are set, and scene roots are woken last, if the caller asked for that. When building
 * or field loading fails, the session destroys what it built and hands its error to the caller.
 */
#include "engine/content/ContentLoader.h"

#include <exception>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentPath.h"
#include "engine/content/ContentValues.h"
#include "engine/frame/Engine.h"
#include "engine/object/FieldContext.h"
#include "engine/object/FieldTraits.h"
#include "engine/object/ObjectCopier.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/BoundedJson.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "engine/system/LogText.h"
#include "engine/system/RepeatedWarnings.h"

namespace engine {

using nlohmann::json;

namespace {

// Keeps awakening suspended for a scope, also when something throws.
class AwakeSuspension {
public:
    explicit AwakeSuspension(Engine* engine) : engine_(engine) {
        if (engine_) engine_->SuspendAwake();
    }
    ~AwakeSuspension() {
        if (engine_) engine_->ResumeAwake();
    }
    // A copy would resume awakening a second time for a single suspension.
    AwakeSuspension(const AwakeSuspension&) = delete;
    AwakeSuspension& operator=(const AwakeSuspension&) = delete;

private:
    // Null when there is no engine; the constructor and destructor then do nothing.
    Engine* engine_;
};

// objects[0].fields.speed; keys that would read oddly after a dot are quoted: overrides["."].
// Keys come from the file: a key of megabytes is cut, so no message repeats it whole.
std::string Member(const std::string& path, const std::string& key) {
    if (key.size() > LogText::kMaxName) return path + "[\"" + LogText::Cut(key) + "\"]";
    // With path "objects[0].overrides" and key "." this gives objects[0].overrides["."], where a
    // plain join would end in two dots. An empty key is quoted too, as it would otherwise leave a
    // trailing dot.
    if (key.empty() || key.find('.') != std::string::npos) return path + "[\"" + key + "\"]";
    return path.empty() ? key : path + "." + key;
}
// Item("", "objects", 2) gives "objects[2]", the form in which nested calls pass their path on.
std::string Item(const std::string& path, const std::string& key, std::size_t i) {
    return Member(path, key) + "[" + std::to_string(i) + "]";
}

// Leaves `out` untouched on failure and puts the file name in front of the error, so callers must
// not add it again.
bool ParseJson(std::string_view text, const std::string& file, json& out, std::string& error) {
    std::string why;
    // The values are counted in the raw text, before a tree is built, since the tree is what takes
    // the memory.
    if (!ContentValues::AtMost(text, ContentLoader::kMaxValuesPerFile)) {
        error = file + ": not valid JSON: more than " + std::to_string(ContentLoader::kMaxValuesPerFile) + " values";
        return false;
    }
    auto parsed = BoundedJson::Parse<json>(text, &why);
    if (!parsed) {
        error = file + ": not valid JSON: " + why;
        return false;
    }
    out = std::move(*parsed);
    return true;
}

const FieldInfo* FindField(const std::vector<const FieldInfo*>& fields, const std::string& name) {
    // From the end: a derived type's field hides a base field of the same name.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

// "Chair" or "Chair[1]" (the second Chair component): the component an override names.
Component* FindComponent(SceneObject* object, const std::string& key) {
    // For "Chair[1]" the bracket is at 5 and the size is 8, so substr(6, 1) yields "1", the name
    // becomes "Chair" and the index 1. A key that doesn't fit this form is used whole as a type
    // name with index 0.
    std::string name = key;
    int index = 0;
    if (auto open = key.rfind('['); open != std::string::npos && open > 0 && key.back() == ']') {
        const std::string digits = key.substr(open + 1, key.size() - open - 2);
        // At most five digits, so std::stoi can't overflow or throw.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 6) {
            name = key.substr(0, open);
            index = std::stoi(digits);
        }
    }
    for (auto& c : object->components()) {
        // A component on its way out neither matches nor takes up an index.
        if (c->IsDestroying()) continue;
        // IsA comes first, so the index counts down on matching components alone: for "Chair[1]"
        // the first match takes it from 1 to 0 and the second is returned.
        if (TypeRegistry::IsA(*c, name) && index-- == 0) return c.get();
    }
    return nullptr;
}

}  // namespace

// One file being built: first its objects and components (and copies of the templates it
// instances), then every field, so references may point anywhere in the file.
class ContentLoader::Session : public FieldContext {
public:
    // warnings_ is built from file_, not from the parameter, which has been moved from by then.
    // This relies on file_ being declared before warnings_.
    Session(ContentLoader& loader, std::string file, bool isTemplate)
        : loader_(loader), file_(std::move(file)), isTemplate_(isTemplate), warnings_(file_) {}

    // The reason of the last failure, file name included. Fail sets it, and so does the loader
    // when it catches an exception.
    std::string error;

    bool BuildScene(const json& doc) {
        if (!doc.is_object()) return Fail("", "a scene file is an object with \"objects\": [...]");
        WarnUnknown(doc, {"objects"}, "");
        auto it = doc.find("objects");
        // A scene without "objects" is valid and empty.
        if (it == doc.end()) return true;
        if (!it->is_array()) return Fail("objects", "expected an array of objects");
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!BuildEntry((*it)[i], nullptr, Item("", "objects", i))) return false;
        return true;
    }

    // Makes one entry without a parent, so a template has a single root; AcquireTemplate counts on
    // that.
    bool BuildTemplate(const json& doc) {
        if (!doc.is_object() || !doc.contains("root"))
            return Fail("", "a template file is an object with \"root\": {...}");
        WarnUnknown(doc, {"root"}, "");
        return BuildEntry(doc["root"], nullptr, "root") != nullptr;
    }

    // The second pass, to be run after the build has succeeded. Sets are applied in the order they
    // were queued, so when two name the same field of a component the later one wins. The first
    // value that fails to load ends the pass, and the caller then destroys everything built.
    bool SetFields() {
        for (FieldSet& set : fieldSets_) {
            Component* c = set.component.Get();
            // The handle is looked up again here, because loading earlier fields may have run code
            // that destroyed this component.
            if (!c) continue;
            // Looked up by the component's dynamic type, so an override that names a base type
            // still reaches the fields of the derived one.
            const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*c)));
            if (!type) continue;
            const auto& fields = FieldsOf(type);
            for (auto& [key, value] : set.fields->items()) {
                // Kept in a member because Warn and ResolveObject are called from inside f->load
                // and need to know which field is being read.
                currentPath_ = Member(set.path, key);
                const FieldInfo* f = FindField(fields, key);
                if (!f) {
                    warnings_.Warn("unknown field", file_ + ": " + currentPath_ + ": no field \"" + LogText::Cut(key) +
                                                        "\" on " + type->name + "; ignored");
                    continue;
                }
                std::string why;
                if (!f->load(*c, value, *this, why)) return Fail(detail::NestError(currentPath_, why));
            }
        }
        return true;
    }

    // Goes in build order and checks each handle when its turn comes, since one component's
    // OnAfterLoad may destroy another.
    void RunAfterLoad() {
        for (auto& h : components_)
            if (Component* c = h.Get()) Component::Guard("OnAfterLoad", c, [c] { c->OnAfterLoad(); });
    }

    // Goes through the roots alone, last built first; children are reached through their root.
    // Safe to call after a partial build, because each root is recorded as soon as it exists.
    void DestroyBuilt() {
        for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
            if (SceneObject* o = it->Get()) SceneObject::DestroyImmediate(o);
        roots_.clear();
    }

    std::vector<SceneObject*> Roots() const {
        std::vector<SceneObject*> out;
        for (auto& h : roots_)
            if (SceneObject* o = h.Get()) out.push_back(o);
        return out;
    }

    // Finds the object a field value refers to. "ref" is a path among the roots of this file;
    // "template" is a content path that may cause another file to be read. On failure `object` is
    // null and `why` holds the reason.
    bool ResolveObject(const json& reference, const SceneObject*& object, std::string& why) override {
        object = nullptr;
        // "component" and "index" are accepted as known members, though this method resolves the
        // object alone.
        WarnUnknown(reference, {"ref", "template", "component", "index"}, currentPath_);
        auto ref = reference.find("ref");
        auto tmpl = reference.find("template");
        if (ref != reference.end() && tmpl != reference.end()) {
            why = "a reference names a \"ref\" or a \"template\", not both";
            return false;
        }
        if (ref != reference.end()) {
            if (!ref->is_string()) {
                why = ".ref: expected an object path";
                return false;
            }
            object = ContentPath::Find(Roots(), ref->get_ref<const std::string&>());
            if (!object) why = "no object at \"" + LogText::Cut(ref->get<std::string>()) + "\" in " + file_;
            return object != nullptr;
        }
        if (tmpl != reference.end()) {
            if (!tmpl->is_string()) {
                why = ".template: expected a content path";
                return false;
            }
            std::string path;
            if (!ContentPath::Normalize(tmpl->get_ref<const std::string&>(), path, why)) return false;
            // Passing false for forInstance accepts a template that is still being read, so two
            // templates can refer to each other.
            object = loader_.AcquireTemplate(path, false, nullptr, why);
            return object != nullptr;
        }
        why = "expected {\"ref\": path}, {\"template\": path} or null";
        return false;
    }

    void Warn(std::string_view message) override {
        warnings_.Warn("field warning", file_ + ": " + (currentPath_.empty() ? std::string() : currentPath_ + ": ") +
                                            std::string(message));
    }

private:
    // `fields` points into the parsed document, so that document must outlive the session and stay
    // unchanged until SetFields is done.
    struct FieldSet {
        Handle<Component> component;
        const json* fields;
        std::string path;
    };

    // Returns false in every case, so a caller can record the error and leave in one statement.
    bool Fail(const std::string& path, const std::string& message) {
        return Fail(path.empty() ? message : path + ": " + message);
    }
    // For messages that already start with their path, such as those made by NestError.
    bool Fail(const std::string& pathAndMessage) {
        error = file_ + ": " + pathAndMessage;
        return false;
    }
    SceneObject* FailObject(const std::string& path, const std::string& message) {
        Fail(path, message);
        return nullptr;
    }

    void WarnUnknown(const json& object, std::initializer_list<const char*> known, const std::string& path) {
        if (!object.is_object()) return;
        for (auto& [key, value] : object.items()) {
            bool found = false;
            for (const char* k : known) found = found || key == k;
            if (!found)
                warnings_.Warn("unknown member", file_ + ": " + Member(path, key) + ": unknown member; ignored");
        }
    }

    // Counts what the file is about to build; false (the file refused) beyond the limit.
    bool Budget(std::size_t components, const std::string& path) {
        // Must be called before the components are made. The limit itself is allowed: 250
        // instances of an 80-component template come to 20,000 and pass, and one component more
        // refuses the file.
        built_ += components;
        if (built_ <= kMaxComponentsPerFile) return true;
        return Fail(path, "the file builds more than " + std::to_string(kMaxComponentsPerFile) +
                              " components (objects count their transforms); refused");
    }
    static std::size_t ComponentsIn(const SceneObject& root) {
        std::size_t n = root.components().size();
        for (const auto& child : root.children()) n += ComponentsIn(*child);
        return n;
    }

    // Call it straight after creating an object and before any step that can fail, or DestroyBuilt
    // would not find a root. An object with a parent needs no record, as it hangs below a root.
    void Adopt(SceneObject* object, SceneObject* parent) {
        if (parent) return;
        roots_.emplace_back(object);
        // Other templates read from here may already refer to this one's root.
        if (isTemplate_) loader_.templates_.SetLoadingRoot(object);
    }

    SceneObject* BuildEntry(const json& e, SceneObject* parent, const std::string& path) {
        if (!e.is_object()) {
            Fail(path, "expected an object");
            return nullptr;
        }
        // The "instance" member alone decides the kind. An instance entry gets its components from
        // the template and changes them through "overrides"; a "components" member on it merely
        // warns.
        return e.contains("instance") ? BuildInstance(e, parent, path) : BuildPlain(e, parent, path);
    }

    // Builds an object spelled out in the file, then its children below it. Null means failure,
    // with the error set; whatever was made so far stays in place for DestroyBuilt.
    SceneObject* BuildPlain(const json& e, SceneObject* parent, const std::string& path) {
        WarnUnknown(e, {"name", "tag", "layer", "active", "transform", "components", "children"}, path);
        std::string name = "GameObject";
        if (auto it = e.find("name"); it != e.end()) {
            if (!it->is_string()) return FailObject(Member(path, "name"), "expected a string");
            name = it->get<std::string>();
        }
        if (!Budget(1, path)) return nullptr;
        // A root is created outside the scene; ContentLoader::BuildScene moves it in once the
        // whole file has loaded.
        SceneObject* o = parent ? SceneObject::Create(name, parent) : SceneObject::CreateAsset(name);
        Adopt(o, parent);
        if (!ApplyObjectMembers(o, e, path)) return nullptr;
        // The transform comes first; a specialised one may take its place below.
        const std::size_t transformSlot = components_.size();
        components_.emplace_back(o->transform());
        if (auto it = e.find("components"); it != e.end()) {
            if (!it->is_array()) return FailObject(Member(path, "components"), "expected an array");
            for (std::size_t i = 0; i < it->size(); ++i)
                if (!AddComponent(o, (*it)[i], Item(path, "components", i), transformSlot)) return nullptr;
        }
        return BuildChildren(o, e, path) ? o : nullptr;
    }

    // Copies a finished template and changes the copy, leaving the library's template as it was.
    // The copy starts with the field values the template's own session loaded, so overrides need
    // to list just what differs.
    SceneObject* BuildInstance(const json& e, SceneObject* parent, const std::string& path) {
        WarnUnknown(e, {"instance", "name", "tag", "layer", "active", "transform", "overrides", "children"}, path);
        const json& source = e["instance"];
        if (!source.is_string()) return FailObject(Member(path, "instance"), "expected a template's content path");
        std::string templatePath, why;
        if (!ContentPath::Normalize(source.get_ref<const std::string&>(), templatePath, why))
            return FailObject(Member(path, "instance"), why);
        SceneObject* original = loader_.AcquireTemplate(templatePath, true, nullptr, why);
        if (!original) return FailObject(Member(path, "instance"), why);
        // Charged by the size of the template before the copy is made, so an oversized file stops
        // without the cost of copying.
        if (!Budget(ComponentsIn(*original), path)) return nullptr;
        ObjectCopier::Result copy = ObjectCopier::CopyTree(*original, parent);
        if (!copy.root) return FailObject(path, "the copy of \"" + templatePath + "\" failed");
        SceneObject* o = copy.root;
        Adopt(o, parent);
        // The copied components hear OnAfterLoad with this file; those of the template itself
        // heard it when the template was read.
        components_.insert(components_.end(), copy.components.begin(), copy.components.end());
        // The order matters. The entry's own members come first, so an override of "." wins over
        // them on the root. Children come last, so override paths are looked up before the
        // children this entry adds exist.
        if (!ApplyObjectMembers(o, e, path)) return nullptr;
        if (auto it = e.find("overrides"); it != e.end() && !ApplyOverrides(o, *it, Member(path, "overrides")))
            return nullptr;
        return BuildChildren(o, e, path) ? o : nullptr;
    }

    bool BuildChildren(SceneObject* o, const json& e, const std::string& path) {
        auto it = e.find("children");
        if (it == e.end()) return true;
        if (!it->is_array()) return Fail(Member(path, "children"), "expected an array of objects");
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!BuildEntry((*it)[i], o, Item(path, "children", i))) return false;
        return true;
    }

    // name, tag, layer, active and transform; members that are missing keep their value.
    bool ApplyObjectMembers(SceneObject* o, const json& e, const std::string& path) {
        FieldContext plain;
        std::string why;
        if (auto it = e.find("name"); it != e.end()) {
            std::string name;
            if (!FieldTraits<std::string>::Load(name, *it, plain, why)) return Fail(Member(path, "name"), why);
            o->SetName(std::move(name));
        }
        if (auto it = e.find("tag"); it != e.end()) {
            std::string tag;
            if (!FieldTraits<std::string>::Load(tag, *it, plain, why)) return Fail(Member(path, "tag"), why);
            o->SetTag(std::move(tag));
        }
        if (auto it = e.find("layer"); it != e.end()) {
            int layer = 0;
            if (!FieldTraits<int>::Load(layer, *it, plain, why)) return Fail(Member(path, "layer"), why);
            o->SetLayer(layer);
        }
        if (auto it = e.find("active"); it != e.end()) {
            bool active = true;
            if (!FieldTraits<bool>::Load(active, *it, plain, why)) return Fail(Member(path, "active"), why);
            o->SetActive(active);
        }
        if (auto it = e.find("transform"); it != e.end())
            return ApplyTransform(o->transform(), *it, Member(path, "transform"));
        return true;
    }

    // Sets the pose relative to the parent. Parts that are left out keep their value, which on an
    // instance is the one copied from the template.
    bool ApplyTransform(Transform* t, const json& e, const std::string& path) {
        if (!e.is_object())
            return Fail(path, "expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}");
        WarnUnknown(e, {"position", "rotation", "scale"}, path);
        FieldContext plain;
        std::string why;
        if (auto it = e.find("position"); it != e.end()) {
            glm::vec3 v{};
            if (!FieldTraits<glm::vec3>::Load(v, *it, plain, why))
                return Fail(detail::NestError(Member(path, "position"), why));
            t->SetLocalPosition(v);
        }
        if (auto it = e.find("rotation"); it != e.end()) {
            glm::quat q{};
            if (!FieldTraits<glm::quat>::Load(q, *it, plain, why))
                return Fail(detail::NestError(Member(path, "rotation"), why));
            t->SetLocalRotation(q);
        }
        if (auto it = e.find("scale"); it != e.end()) {
            glm::vec3 v{};
            if (!FieldTraits<glm::vec3>::Load(v, *it, plain, why))
                return Fail(detail::NestError(Member(path, "scale"), why));
            t->SetLocalScale(v);
        }
        return true;
    }

    // Adds one component, or reuses the object's transform for a "Transform" entry, and queues its
    // field values for SetFields. `transformSlot` is where components_ holds this object's
    // transform.
    bool AddComponent(SceneObject* o, const json& e, const std::string& path, std::size_t transformSlot) {
        if (!e.is_object()) return Fail(path, "expected {\"type\": name, \"fields\": {...}}");
        WarnUnknown(e, {"type", "enabled", "fields"}, path);
        auto typeIt = e.find("type");
        if (typeIt == e.end() || !typeIt->is_string())
            return Fail(Member(path, "type"), "expected a component type name");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const ComponentType* type = TypeRegistry::Find(typeName);
        // A "Transform" entry costs nothing, because the object was charged for its transform when
        // it was made. An object with two further components costs 3 in all.
        if (type && type->type != std::type_index(typeid(Transform)) && !Budget(1, path)) return false;
        if (!type) return Fail(Member(path, "type"), "unknown component type \"" + LogText::Cut(typeName) + "\"");
        Component* c = nullptr;
        if (type->type == std::type_index(typeid(Transform))) {
            c = o->transform();  // every object has one already
        } else {
            if (!type->create)
                return Fail(Member(path, "type"), "component type \"" + typeName + "\" can't be created");
            // Owned here until AddComponent takes it, so the early return below frees it.
            std::unique_ptr<Component> made = type->create();
            // A second specialised transform would silently replace the first and its values.
            const Transform& current = *o->transform();
            if (dynamic_cast<Transform*>(made.get()) && typeid(current) != typeid(Transform))
                return Fail(Member(path, "type"), "\"" + o->name() + "\" has its " + o->transform()->TypeName() +
                                                      " already; an object takes one transform entry");
            c = o->AddComponent(std::move(made));
            // A specialised transform takes over the slot of the plain one, so OnAfterLoad reaches
            // the transform now in use and still reaches it before the object's other components.
            if (dynamic_cast<Transform*>(c))
                components_[transformSlot] = Handle<Component>(c);
            else
                components_.emplace_back(c);
        }
        if (auto it = e.find("enabled"); it != e.end()) {
            if (!it->is_boolean()) return Fail(Member(path, "enabled"), "expected true or false");
            c->SetEnabled(it->get<bool>());
        }
        if (auto it = e.find("fields"); it != e.end()) {
            if (!it->is_object()) return Fail(Member(path, "fields"), "expected an object of field values");
            // Queued rather than loaded, because a value may refer to an object that has not been
            // built yet.
            fieldSets_.push_back({c, &*it, Member(path, "fields")});
        }
        return true;
    }

    // Keys are object paths inside the instance. Object members change at once, while component
    // fields are queued for SetFields like those of plain entries. A path or component that
    // doesn't exist is an error, unlike an unknown field, which warns.
    bool ApplyOverrides(SceneObject* instanceRoot, const json& overrides, const std::string& path) {
        if (!overrides.is_object()) return Fail(path, "expected an object of object paths");
        // Look every target up first, so a renaming override can't hide another one's object.
        std::vector<std::pair<SceneObject*, const json*>> targets;
        for (auto& [key, value] : overrides.items()) {
            SceneObject* target = ContentPath::FindBelow(instanceRoot, key);
            if (!target)
                return Fail(Member(path, key), "no object \"" + key + "\" in the instance (\".\" is its root)");
            if (!value.is_object()) return Fail(Member(path, key), "expected an object");
            targets.emplace_back(target, &value);
        }
        std::size_t i = 0;
        // Walks the same unchanged object as the loop above, so targets[i] belongs to the i-th
        // key. If "A" is renamed to "B" here, an override for "A/C" has already found its object.
        for (auto& [key, value] : overrides.items()) {
            SceneObject* target = targets[i++].first;
            const std::string at = Member(path, key);
            WarnUnknown(value, {"name", "tag", "layer", "active", "transform", "components"}, at);
            if (!ApplyObjectMembers(target, value, at)) return false;
            auto comps = value.find("components");
            if (comps == value.end()) continue;
            if (!comps->is_object()) return Fail(Member(at, "components"), "expected {\"Type\": {field: value}}");
            for (auto& [typeKey, fields] : comps->items()) {
                const std::string where = Member(Member(at, "components"), typeKey);
                // "Chair" and "Chair[0]" name the same component. Both sets are queued, and the
                // one queued later wins where they share a field.
                Component* c = FindComponent(target, typeKey);
                if (!c) return Fail(where, "no " + typeKey + " component on \"" + target->name() + "\"");
                if (!fields.is_object()) return Fail(where, "expected an object of field values");
                fieldSets_.push_back({c, &fields, where});
            }
        }
        return true;
    }

    // Collects the fields of a type once per session. The reference holds until a call adds
    // another type and the vector may move; SetFields uses it for one set at a time, and a
    // template read meanwhile has a session and cache of its own.
    const std::vector<const FieldInfo*>& FieldsOf(const ComponentType* type) {
        for (auto& [t, fields] : fieldCache_)
            if (t == type) return fields;
        fieldCache_.emplace_back(type, TypeRegistry::AllFields(*type));
        return fieldCache_.back().second;
    }

    ContentLoader& loader_;
    std::string file_;
    bool isTemplate_;
    std::vector<Handle<SceneObject>> roots_;
    // In build order, which is the order OnAfterLoad runs in. Each object's transform comes before
    // the components its entry adds.
    std::vector<Handle<Component>> components_;
    std::vector<FieldSet> fieldSets_;
    std::vector<std::pair<const ComponentType*, std::vector<const FieldInfo*>>> fieldCache_;
    std::string currentPath_;
    RepeatedWarnings warnings_;
    // Running total for this file, compared with kMaxComponentsPerFile. A template read on the way
    // counts in its own session, and again here for each copy.
    std::size_t built_ = 0;
};

ContentLoader::ContentLoader() : templates_(*this) {}
ContentLoader::~ContentLoader() = default;

ContentLoader& ContentLoader::Of(Engine& engine) {
    if (auto* loader = engine.GetSystem<ContentLoader>()) return *loader;
    return *engine.AddSystem<ContentLoader>();
}

void ContentLoader::InstallSceneSource(Engine& engine) {
    ContentLoader* loader = &Of(engine);
    // The callback keeps a plain pointer to the loader, so the loader must live as long as the
    // scene source can be called. It passes false for `wake`, as waking is left to the scene
    // manager.
    engine.scenes().SetSceneSource([loader](Scene& scene, std::string_view name, std::string& error) {
        return loader->BuildScene("scenes/" + std::string(name) + ".json", nullptr, scene, false, error);
    });
}

bool ContentLoader::ReadContent(const std::string& path, std::string& text, std::string& error) const {
    if (reader_) return reader_(path, text, error);
    return ReadFromContentRoot(path, text, error);
}

bool ContentLoader::ReadFromContentRoot(const std::string& path, std::string& text, std::string& error) const {
    const std::filesystem::path full =
        contentRoot_.empty() ? std::filesystem::path(path) : std::filesystem::path(contentRoot_) / path;
    std::error_code ec;
    // The error_code overload doesn't throw; a path that can't be examined is reported as no file,
    // just like a folder.
    if (!std::filesystem::is_regular_file(full, ec)) {
        error = "no file \"" + full.string() + "\"";
        return false;
    }
    // Refused by its size before a byte is read.
    auto read = FileIO::ReadBytes(full, kMaxFileBytes);
    if (!read) {
        // The file may have disappeared since the check above, so that case gets the same message.
        error = read.IsMissing() ? "no file \"" + full.string() + "\"" : "can't read: " + read.error;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(read.value.data()), read.value.size());
    return true;
}

// Writes *error on failure alone; after a success it keeps whatever the caller had in it.
bool ContentLoader::LoadScene(std::string_view path, Scene& scene, std::string* error) {
    std::string why;
    const bool ok = BuildScene(std::string(path), nullptr, scene, true, why);
    if (!ok) {
        Log::Error("Scene load failed: " + why);
        if (error) *error = why;
    }
    return ok;
}

bool ContentLoader::LoadSceneFromText(std::string_view text, std::string_view sourceName, Scene& scene,
                                      std::string* error) {
    std::string why;
    const bool ok = BuildScene(std::string(sourceName), &text, scene, true, why);
    if (!ok) {
        Log::Error("Scene load failed: " + why);
        if (error) *error = why;
    }
    return ok;
}

// With `text` given, `path` serves as a name in messages and is neither normalised nor read. The
// scene receives no object until the build and all fields have succeeded.
bool ContentLoader::BuildScene(const std::string& path, const std::string_view* text, Scene& scene, bool wake,
                               std::string& error) {
    std::string file = path, content;
    if (!text) {
        if (!ContentPath::Normalize(path, file, error)) return false;
        std::string why;
        if (!ReadContent(file, content, why)) {
            error = file + ": " + why;
            return false;
        }
    }
    // Declared before the session, whose queued field sets point into it.
    json doc;
    if (!ParseJson(text ? *text : std::string_view(content), file, doc, error)) return false;

    Engine* engine = Engine::Get();
    // Kept outside the block below, because the roots are woken after the session is gone.
    std::vector<Handle<SceneObject>> roots;
    {
        // First in the block, so it is destroyed last: awakening resumes after OnAfterLoad has run
        // and the session has ended.
        AwakeSuspension suspended(engine);
        Session session(*this, file, false);
        // Each path out of here must reach one EndLoad. Catching exceptions below keeps the pair
        // matched when a field loader throws.
        templates_.BeginLoad();
        bool ok = false;
        try {
            ok = session.BuildScene(doc) && session.SetFields();
        } catch (const std::exception& e) {
            session.error = file + ": " + e.what();
        }
        if (!ok) {
            // The scene's objects go before the load's templates are given up, since their fields
            // may refer to them.
            session.DestroyBuilt();
            templates_.EndLoad(false);
            error = session.error;
            return false;
        }
        templates_.EndLoad(true);
        for (SceneObject* r : session.Roots()) {
            r->MoveToScene(scene);
            roots.emplace_back(r);
        }
        session.RunAfterLoad();
    }
    // Handles again: OnAfterLoad, or the waking of an earlier root, may have destroyed a later
    // one.
    if (wake)
        for (auto& h : roots)
            if (SceneObject* r = h.Get()) r->ActivateTree();
    return true;
}

// Returns the library's template if there is one, otherwise reads, builds and commits it. Null
// means failure, with `error` naming the file; nothing is committed then.
SceneObject* ContentLoader::AcquireTemplate(const std::string& path, bool forInstance, const std::string_view* text,
                                            std::string& error) {
    if (SceneObject* t = templates_.Find(path)) return t;
    if (templates_.IsLoading(path)) {
        // A plain reference gets the unfinished root, if it exists already. When template A is
        // itself an instance of B and B refers to A, A has no root yet, so this falls through to
        // the error.
        if (!forInstance)
            if (Handle<SceneObject> root = templates_.LoadingRoot(path)) return root.Get();
        error = "a template can't contain itself: " + templates_.LoadingChain(path);
        return nullptr;
    }
    // References count as well as instances, because a template stays on the loading stack while
    // its fields are read. Once the depth is 16, a further template is refused.
    if (templates_.LoadingDepth() >= kMaxInstanceDepth) {
        error = path + ": templates instanced inside each other deeper than " + std::to_string(kMaxInstanceDepth) +
                " levels; refused";
        return nullptr;
    }
    std::string content;
    if (!text) {
        std::string why;
        if (!ReadContent(path, content, why)) {
            error = path + ": " + why;
            return nullptr;
        }
    }
    json doc;
    if (!ParseJson(text ? *text : std::string_view(content), path, doc, error)) return nullptr;

    Session session(*this, path, true);
    // Must come before the build, as Adopt records the root with the template being loaded.
    // Reading and parsing are done by now, so their early returns have nothing to pop.
    templates_.PushLoading(path);
    bool ok = false;
    try {
        ok = session.BuildTemplate(doc) && session.SetFields();
    } catch (const std::exception& e) {
        session.error = path + ": " + e.what();
    }
    templates_.PopLoading();
    if (!ok) {
        session.DestroyBuilt();
        error = session.error;
        return nullptr;
    }
    SceneObject* root = session.Roots().front();
    // Committed before OnAfterLoad runs, so a component that asks for this template there finds it
    // instead of starting a second read.
    templates_.Commit(path, root);
    session.RunAfterLoad();
    return root;
}

}  // namespace engine
