/*
 * Converts a material to and from its JSON form. Save writes the name and whichever other parts
 * are not empty; Load checks each part, fills a new material through the ordinary setters and
 * hands it over only when everything was valid. Errors are built from the inside out, each level
 * putting its key in front, so the message shows the path to the bad value.
 */
#include "engine/render/MaterialField.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json FieldTraits<MaterialPtr>::Save(const MaterialPtr& material, FieldContext& ctx) {
    // Becomes JSON null, which Load turns back into an empty pointer.
    if (!material) return nullptr;
    nlohmann::json j = nlohmann::json::object();
    j["name"] = material->name();
    if (!material->shader().empty()) j["shader"] = material->shader();
    auto vectors = [&](const Material::Table<glm::vec4>& table, const char* key) {
        // Indexing j creates the member as null, so an empty table has to return before that: Load
        // accepts a missing table but refuses a null one.
        if (table.empty()) return;
        nlohmann::json& t = j[key];
        for (auto& [name, v] : table) t[name] = FieldTraits<glm::vec4>::Save(v, ctx);
    };
    if (!material->floats().empty()) {
        nlohmann::json& t = j["floats"];
        for (auto& [name, v] : material->floats()) t[name] = detail::FloatToJson(v);
    }
    vectors(material->colors(), "colors");
    vectors(material->vectors(), "vectors");
    if (!material->textures().empty()) {
        nlohmann::json& t = j["textures"];
        for (auto& [name, v] : material->textures()) t[name] = v;
    }
    return j;
}

// On failure returns false with error set and leaves out untouched.
bool FieldTraits<MaterialPtr>::Load(MaterialPtr& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_object()) {
        error = "expected a material object or null";
        return false;
    }
    // A missing key counts as success and leaves the value empty; a key holding something other
    // than a string is an error. The contains() test comes first because indexing a const json
    // object with an absent key is undefined.
    auto text = [&](const char* key, std::string& value) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) {
            error = std::string(".") + key + ": expected a text";
            return false;
        }
        value = j[key].get<std::string>();
        return true;
    };
    std::string name, shader;
    if (!text("name", name) || !text("shader", shader)) return false;
    // Each load makes a new material, so two fields loaded from equal JSON do not share one.
    auto material = std::make_shared<Material>(name, shader);

    // Walks one named table and passes each entry to store, which converts and writes it. A bad
    // texture entry, for example, gives ".textures._MainTex: expected a texture name".
    auto table = [&](const char* key, auto&& store) {
        if (!j.contains(key)) return true;
        const nlohmann::json& t = j[key];
        if (!t.is_object()) {
            error = std::string(".") + key + ": expected an object of named values";
            return false;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            std::string inner;
            if (!store(it.key(), it.value(), inner)) {
                error = std::string(".") + key + "." + it.key() + ": " + inner;
                return false;
            }
        }
        return true;
    };
    // The && chain stops at the first table that fails, so error keeps describing that failure.
    const bool ok = table("floats",
                          [&](const std::string& k, const nlohmann::json& v, std::string& e) {
                              float f = 0.0f;
                              if (!FieldTraits<float>::Load(f, v, ctx, e)) return false;
                              material->SetFloat(k, f);
                              return true;
                          }) &&
                    table("colors",
                          [&](const std::string& k, const nlohmann::json& v, std::string& e) {
                              glm::vec4 c(0.0f);
                              if (!FieldTraits<glm::vec4>::Load(c, v, ctx, e)) return false;
                              material->SetColor(k, c);
                              return true;
                          }) &&
                    table("vectors",
                          [&](const std::string& k, const nlohmann::json& v, std::string& e) {
                              glm::vec4 c(0.0f);
                              if (!FieldTraits<glm::vec4>::Load(c, v, ctx, e)) return false;
                              material->SetVector(k, c);
                              return true;
                          }) &&
                    table("textures", [&](const std::string& k, const nlohmann::json& v, std::string& e) {
                        if (!v.is_string()) {
                            e = "expected a texture name";
                            return false;
                        }
                        material->SetTexture(k, v.get<std::string>());
                        return true;
                    });
    if (!ok) return false;
    // Replaces only this pointer; other holders of the previous material keep it.
    out = std::move(material);
    return true;
}

}  // namespace engine
