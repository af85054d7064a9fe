#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/object/Object.h"

namespace engine {

// Shader parameters by name: floats, colours, 4-vectors and textures (by asset name). There is
// no shader to run; the values are kept for whoever reads them (tests, tools, the game).
// A material is shared by every renderer that holds it: a write through
// Renderer::sharedMaterial() is seen by all of them. Renderer::material() first gives the
// renderer its own copy (see Renderer). Reading a parameter that was never written answers the
// kind's default (0, transparent black, the zero vector, no texture); Has* tells them apart.
// Colours and vectors are separate tables, as a shader declares them separately.
class Material : public Object {
public:
    explicit Material(std::string name = {}, std::string shader = {});
    // A copy of every parameter, under another name (an instance of a shared material).
    Material(const Material& source, std::string name);
    // A new material with this one's shader and parameters, named "<name> (Instance)": what a
    // renderer or a graphic takes when it must change values without reaching the others.
    std::shared_ptr<Material> Instantiate() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;

    void SetColor(std::string_view property, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    void SetVector(std::string_view property, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view property) const;
    bool HasVector(std::string_view property) const;

    void SetTexture(std::string_view property, std::string texture);
    std::string GetTexture(std::string_view property) const;
    bool HasTexture(std::string_view property) const;

    // Any kind.
    bool HasProperty(std::string_view property) const;

    // "_Color" and "_MainTex", the usual names.
    glm::vec4 color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& value) { SetColor("_Color", value); }
    std::string mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::string texture) { SetTexture("_MainTex", std::move(texture)); }

    template <class V>
    using Table = std::map<std::string, V, std::less<>>;
    const Table<float>& floats() const { return floats_; }
    const Table<glm::vec4>& colors() const { return colors_; }
    const Table<glm::vec4>& vectors() const { return vectors_; }
    const Table<std::string>& textures() const { return textures_; }

    // Every write bumps it: lets a reader notice a change without comparing tables.
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    std::string shader_;
    Table<float> floats_;
    Table<glm::vec4> colors_;
    Table<glm::vec4> vectors_;
    Table<std::string> textures_;
    std::uint64_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
