/*
 * Gives a sprite renderer its own instance of a packaged material. Init looks up the renderer, has
 * LoadMaterial turn the JSON text into a material, and assigns an instance of it. A failed load is
 * not fatal: the renderer keeps the material it had and the fields are still reset.
 */
#include "effects/KouHongMask.h"

#include <memory>
#include <optional>
#include <string>

#include "core/Fun.h"
#include "engine/content/PackagedAssets.h"
#include "engine/object/FieldContext.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/MaterialField.h"

namespace {
const bool registered = engine::TypeRegistry::Register<KouHongMask>("KouHongMask")
                            .Field("tiling", &KouHongMask::tiling)
                            .Field("offset", &KouHongMask::offset)
                            .Field("color", &KouHongMask::color)
                            .Field("spriteRenderer", &KouHongMask::spriteRenderer)
                            .Done();

// The packaged material, or null (logged) when it is missing or unreadable.
engine::MaterialPtr LoadMaterial(const char* path) {
    const std::optional<std::string> text = engine::PackagedAssets::Load<std::string>(path);
    if (!text) return nullptr;
    // Exceptions are switched off, so malformed text yields a discarded value. That is tested
    // first below, which keeps it away from the field loader.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    engine::MaterialPtr material;
    engine::FieldContext context;
    std::string error;
    if (json.is_discarded() || !engine::FieldTraits<engine::MaterialPtr>::Load(material, json, context, error)) {
        Fun::LogError(std::string("KouHongMask: ") + path + " is not a material" + (error.empty() ? "" : ": " + error));
        return nullptr;
    }
    return material;
}
}  // namespace

void KouHongMask::Init() {
    // Replaces any renderer assigned earlier, even with null when the object has none.
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer) {
        Fun::LogError("KouHongMask needs a SpriteRenderer component on its object");
        return;
    }
    // Instantiating before assigning keeps later changes to this renderer's material out of the
    // loaded one.
    if (const engine::MaterialPtr original = LoadMaterial(kMaterialPath))
        renderer->SetSharedMaterial(original->Instantiate());
    tiling = glm::vec2(1.0f);
    offset = glm::vec2(0.0f);
}
