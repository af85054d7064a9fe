/*
 * Loads packaged content by path or name. Templates and texts go through the ContentLoader each
 * time, while sprites and atlases come from lists filled once from the manifest. Each sprite or
 * atlas lookup calls ReadManifest first, which does nothing after its first run until Reset.
 */
#include "engine/content/PackagedAssets.h"

#include "engine/content/BundleContent.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentPath.h"
#include "engine/frame/Engine.h"
#include "engine/system/Log.h"

namespace engine {

PackagedAssets::PackagedAssets(Engine& engine) : engine_(engine) {}
PackagedAssets::~PackagedAssets() = default;

// Adds the system to the engine on first use, so callers need no setup step.
PackagedAssets& PackagedAssets::Of(Engine& engine) {
    if (auto* packaged = engine.GetSystem<PackagedAssets>()) return *packaged;
    return *engine.AddSystem<PackagedAssets>(engine);
}

// Null when no engine runs, which Load<T> turns into the empty result of its type.
PackagedAssets* PackagedAssets::Current() {
    Engine* engine = Engine::Get();
    if (!engine) {
        Log::Error("PackagedAssets.Load: no engine is running");
        return nullptr;
    }
    return &Of(*engine);
}

SceneObject* PackagedAssets::LoadTemplate(std::string_view path) {
    return ContentLoader::Of(engine_).templates().Get(path);
}

// Names must match exactly; when two sprites share one, the first in the manifest is returned.
std::shared_ptr<const Sprite> PackagedAssets::LoadSprite(std::string_view name) {
    ReadManifest();
    for (auto& s : sprites_)
        if (s->name() == name) return s;
    return nullptr;
}

std::shared_ptr<const SpriteAtlas> PackagedAssets::LoadAtlas(std::string_view tag) {
    ReadManifest();
    for (auto& a : atlases_)
        if (a->tag() == tag) return a;
    return nullptr;
}

std::optional<std::string> PackagedAssets::LoadText(std::string_view path) {
    std::string norm, text, why;
    if (!ContentPath::Normalize(path, norm, why)) {
        Log::Warning("PackagedAssets: \"" + std::string(path) + "\": " + why);
        return std::nullopt;
    }
    if (!ContentLoader::Of(engine_).ReadContent(norm, text, why)) {
        Log::Warning("PackagedAssets: " + norm + ": " + why);
        return std::nullopt;
    }
    return text;
}

// Sprites and atlases already handed out stay alive through their shared pointers; only later
// lookups see the new manifest.
void PackagedAssets::Reset() {
    manifestRead_ = false;
    sprites_.clear();
    atlases_.clear();
}

void PackagedAssets::ReadManifest() {
    if (manifestRead_) return;
    // Set before the read, so a missing or broken manifest is tried and logged once and not at
    // every lookup.
    manifestRead_ = true;
    std::string text, why;
    // Not every build ships sprites; no manifest is no sprites.
    if (!ContentLoader::Of(engine_).ReadContent(kSpriteManifest, text, why)) {
        Log::Info(std::string("PackagedAssets: no sprite manifest: ") + why);
        return;
    }
    BundleContent content;
    if (!BundleContent::Parse(text, kSpriteManifest, content, why, BundleContent::Members::SpritesOnly)) {
        Log::Error("PackagedAssets: the sprite manifest is not used: " + why);
        return;
    }
    // Taken over only after a successful parse, so a refused manifest leaves both lists empty.
    sprites_ = std::move(content.sprites);
    atlases_ = std::move(content.atlases);
}

}  // namespace engine
