/*
 * Keeps shader parameters in four tables, one per kind, that share the same lookup and write
 * helpers. Each setter stores its value and then bumps the version, so readers can detect a write
 * by comparing numbers. The same property name may exist in several tables at once, and
 * HasProperty answers for any of them.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {

// Looks the key up without building a std::string, which the tables' std::less<> comparator
// allows. The result is a copy, so it stays valid after later writes.
template <class Map, class V>
V ReadOr(const Map& table, std::string_view key, V fallback) {
    auto found = table.find(key);
    return found == table.end() ? fallback : found->second;
}

// Only a new key allocates a std::string; an existing entry is overwritten in place.
template <class Map, class V>
void WriteTo(Map& table, std::string_view key, V value) {
    auto found = table.find(key);
    if (found == table.end())
        table.emplace(std::string(key), std::move(value));
    else
        found->second = std::move(value);
}

}  // namespace

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

// Not a copy constructor: the Object base is default-constructed and version_ starts again at 0.
// Version numbers are therefore comparable only within one material.
Material::Material(const Material& source, std::string name)
    : name_(std::move(name)), shader_(source.shader_), floats_(source.floats_), colors_(source.colors_),
      vectors_(source.vectors_), textures_(source.textures_) {}

std::shared_ptr<Material> Material::Instantiate() const {
    return std::make_shared<Material>(*this, name_ + " (Instance)");
}

void Material::SetFloat(std::string_view property, float value) {
    WriteTo(floats_, property, value);
    // Bumped even when the value written equals the old one.
    ++version_;
}
float Material::GetFloat(std::string_view property) const { return ReadOr(floats_, property, 0.0f); }
bool Material::HasFloat(std::string_view property) const { return floats_.contains(property); }

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    WriteTo(colors_, property, value);
    ++version_;
}
glm::vec4 Material::GetColor(std::string_view property) const { return ReadOr(colors_, property, glm::vec4(0.0f)); }
bool Material::HasColor(std::string_view property) const { return colors_.contains(property); }

void Material::SetVector(std::string_view property, const glm::vec4& value) {
    WriteTo(vectors_, property, value);
    ++version_;
}
glm::vec4 Material::GetVector(std::string_view property) const { return ReadOr(vectors_, property, glm::vec4(0.0f)); }
bool Material::HasVector(std::string_view property) const { return vectors_.contains(property); }

void Material::SetTexture(std::string_view property, std::string texture) {
    WriteTo(textures_, property, std::move(texture));
    ++version_;
}
std::string Material::GetTexture(std::string_view property) const { return ReadOr(textures_, property, std::string()); }
bool Material::HasTexture(std::string_view property) const { return textures_.contains(property); }

bool Material::HasProperty(std::string_view property) const {
    return HasFloat(property) || HasColor(property) || HasVector(property) || HasTexture(property);
}

}  // namespace engine
