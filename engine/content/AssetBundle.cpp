/*
 * Answers lookups in one loaded bundle and forwards loading and unloading to the AssetRegistry
 * that owns it. The static load functions get the registry of the running engine and pass on the
 * bytes or path; without an engine they log an error and fail. The constructor flattens sprites,
 * atlases and other assets into one list, indexed by kind and name. Templates are kept apart, held
 * by handle and found by normalised path.
 */
#include "engine/content/AssetBundle.h"

#include <algorithm>

#include "engine/content/AssetBundleCreateRequest.h"
#include "engine/content/BundleContent.h"
#include "engine/content/ContentPath.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

AssetRegistry* Registry(const char* what) {
    Engine* engine = Engine::Get();
    if (!engine) {
        Log::Error(std::string("AssetBundle.") + what + ": no engine is running");
        return nullptr;
    }
    return &AssetRegistry::Of(*engine);
}

}  // namespace

// Moves the scene texts and typed assets out of content. The registry is kept by reference for
// Unload, so it must outlive the bundle.
AssetBundle::AssetBundle(AssetRegistry& owner, std::string name, BundleContent&& content,
                         std::vector<TemplateEntry> templates)
    : owner_(owner), name_(std::move(name)), isSceneBundle_(content.isSceneBundle), templates_(std::move(templates)) {
    for (auto& s : content.scenes) scenes_.emplace_back(std::move(s.name), std::move(s.text));
    for (auto& s : content.sprites) assets_.push_back({"Sprite", s->name(), typeid(Sprite), s});
    for (auto& a : content.atlases) assets_.push_back({"SpriteAtlas", a->tag(), typeid(SpriteAtlas), a});
    for (auto& a : content.assets) assets_.push_back(std::move(a));
    // The index stores positions, so assets_ must not be reordered or shortened afterwards. When a
    // kind has the same name twice, emplace keeps the first: LoadAsset finds that one, while
    // LoadAllAssets returns both.
    for (std::size_t i = 0; i < assets_.size(); ++i) index_[assets_[i].kind].emplace(assets_[i].name, i);
}

AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromMemory(std::string_view bytes, std::string name, std::string* error) {
    AssetRegistry* registry = Registry("LoadFromMemory");
    return registry ? registry->LoadBundle(bytes, std::move(name), error) : nullptr;
}

AssetBundle* AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    // char may alias any object, so the bytes can be viewed as text without a copy.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return LoadFromMemory(text, std::move(name), error);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes, std::string name) {
    if (AssetRegistry* registry = Registry("LoadFromMemoryAsync"))
        return registry->LoadBundleAsync(std::move(bytes), std::move(name));
    // Without an engine the caller still gets a request rather than null. Its error is set before
    // Complete, so the reason is in place once it counts as finished.
    auto request = std::make_shared<AssetBundleCreateRequest>(std::string(), std::move(name));
    request->error_ = "no engine is running";
    request->Complete();
    return request;
}

AssetBundle* AssetBundle::LoadFromFile(std::string_view path, std::string* error) {
    AssetRegistry* registry = Registry("LoadFromFile");
    return registry ? registry->LoadBundleFile(path, error) : nullptr;
}

// Goes past Registry on purpose of a quiet answer: no engine or no registry gives an empty list
// and logs nothing.
std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    Engine* engine = Engine::Get();
    if (!engine) return {};
    if (auto* registry = engine->GetSystem<AssetRegistry>()) return registry->bundles();
    return {};
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    if (Engine* engine = Engine::Get())
        if (auto* registry = engine->GetSystem<AssetRegistry>()) registry->UnloadAllBundles(unloadAllObjects);
}

// Checks template paths, then the names of every kind. Scene names are not covered; HasScene looks
// those up.
bool AssetBundle::Contains(std::string_view name) const {
    if (FindTemplate(name)) return true;
    for (auto& [kind, names] : index_)
        if (names.find(name) != names.end()) return true;
    return false;
}

// A name used by two kinds appears twice.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (auto& t : templates_) out.push_back(t.path);
    for (auto& a : assets_) out.push_back(a.name);
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    for (auto& [name, text] : scenes_) out.push_back(BundleContent::ScenePath(name));
    return out;
}

bool AssetBundle::HasScene(std::string_view scene) const { return SceneText(scene) != nullptr; }

// The result points into scenes_, so it must not be kept beyond the life of the bundle.
const std::string* AssetBundle::SceneText(std::string_view scene) const {
    for (auto& [name, text] : scenes_)
        if (name == scene || BundleContent::ScenePath(name) == scene) return &text;
    return nullptr;
}

// An unknown kind or name gives an empty AssetRef and logs nothing.
AssetRef AssetBundle::LoadAsset(std::string_view kind, std::string_view name) const {
    auto k = index_.find(kind);
    if (k == index_.end()) return {};
    auto n = k->second.find(name);
    return n == k->second.end() ? AssetRef{} : assets_[n->second];
}

std::vector<AssetRef> AssetBundle::LoadAllAssets(std::string_view kind) const {
    std::vector<AssetRef> out;
    for (auto& a : assets_)
        if (a.kind == kind) out.push_back(a);
    return out;
}

// Null also when the path is listed but its object has since been destroyed, a case in which
// Contains still says true.
SceneObject* AssetBundle::LoadTemplate(std::string_view path) const {
    const TemplateEntry* t = FindTemplate(path);
    return t ? t->root.Get() : nullptr;
}

const AssetBundle::TemplateEntry* AssetBundle::FindTemplate(std::string_view path) const {
    std::string norm, error;
    // A path that can not be normalised counts as not found and its error text is dropped, since
    // Contains also sends sprite names and atlas tags through here.
    if (!ContentPath::Normalize(path, norm, error)) return nullptr;
    for (auto& t : templates_)
        if (t.path == norm) return &t;
    return nullptr;
}

// The registry removes the bundle, so the object must not be used after this call.
void AssetBundle::Unload(bool unloadAllLoadedObjects) { owner_.UnloadBundle(this, unloadAllLoadedObjects); }

}  // namespace engine
