#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/render/SpriteRenderer.h"

// Sets up a sprite-mask material on its sprite renderer: a copy of the packaged material
// "Material/SpriteMaskZui", so the renderers that share the original are not changed. Nothing
// applies tiling, offset or colour to the material; nothing calls Init.
class KouHongMask : public engine::Component {
public:
    static constexpr const char* kMaterialPath = "Material/SpriteMaskZui.json";

    glm::vec2 tiling{0.0f};
    glm::vec2 offset{0.0f};
    glm::vec4 color{1.0f};
    engine::Handle<engine::SpriteRenderer> spriteRenderer;

    void Init();
    void Update() override {}
};
