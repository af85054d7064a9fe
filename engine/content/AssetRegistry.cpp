/*
 * Keeps the loaded asset bundles of one engine in load order and answers lookups by kind and name
 * from the first bundle that matches. A load parses the whole text into a BundleContent, adds its
 * templates to the content loader's library, stores the bundle, installs a scene source if it
 * holds scenes, and last hands its atlases to the SpriteAtlasManager. Unloading takes the bundle
 * off the list first and then, if asked, undoes those registrations. The table of asset kinds is
 * shared by all engines, while bundles and pending requests belong to one registry. Callbacks run
 * by a load may change the bundle list, so the order of steps matters.
 */
#include "engine/content/AssetRegistry.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleCreateRequest.h"
#include "engine/content/BundleContent.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentPath.h"
#include "engine/content/PackagedAssets.h"
#include "engine/frame/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteAtlasManager.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Built on first call, so a kind can be registered from another file's static initialiser whatever
// order those run in. std::less<> lets FindKind look up a string_view without making a string.
std::map<std::string, AssetRegistry::KindInfo, std::less<>>& Kinds() {
    // Sprites and atlases have members of their own in a bundle; they are kinds for LoadAsset<T>.
    static std::map<std::string, AssetRegistry::KindInfo, std::less<>> kinds{
        {"Sprite", {std::type_index(typeid(Sprite)), {}}},
        {"SpriteAtlas", {std::type_index(typeid(SpriteAtlas)), {}}},
    };
    return kinds;
}

// While a bundle's templates are read, templates instanced by path come from the bundle first,
// so templates of one bundle may use each other in any order.
class BundleReaderScope {
public:
    // `entries` is captured by reference and must outlive the scope. The earlier reader is kept
    // twice: a copy in the lambda to fall back on, and the member to put back at the end.
    BundleReaderScope(ContentLoader& loader, const std::vector<BundleContent::TemplateEntry>& entries)
        : loader_(loader), previous_(loader.fileReader()) {
        loader_.SetFileReader([&entries, &loader, previous = previous_](const std::string& path, std::string& text,
                                                                        std::string& error) {
            for (auto& e : entries)
                if (e.path == path) {
                    text = e.text;
                    return true;
                }
            // Paths outside the bundle still resolve as they did before the scope; an empty
            // earlier reader means the content root is read directly.
            return previous ? previous(path, text, error) : loader.ReadFromContentRoot(path, text, error);
        });
    }
    // Being a destructor, this restores the reader also when the loop over the templates breaks
    // off or an exception passes through.
    ~BundleReaderScope() { loader_.SetFileReader(std::move(previous_)); }
    BundleReaderScope(const BundleReaderScope&) = delete;
    BundleReaderScope& operator=(const BundleReaderScope&) = delete;

private:
    ContentLoader& loader_;
    ContentLoader::FileReader previous_;
};

// The scene manager's source once bundles are in play: loaded bundles first, then whatever
// source was installed before (else the packaged "scenes/<name>.json").
struct BundleSceneSource {
    Engine* engine;
    SceneManager::SceneSource fallback;

    // Uses GetSystem rather than AssetRegistry::Of, so loading a scene doesn't add a registry to
    // an engine that has none.
    bool operator()(Scene& scene, std::string_view name, std::string& error) const {
        if (auto* registry = engine->GetSystem<AssetRegistry>())
            if (AssetBundle* bundle = registry->FindSceneBundle(name)) {
                // A copy: a hook run by the load may unload the bundle.
                const std::string text = *bundle->SceneText(name);
                // The view points into `text`, which therefore has to live until BuildScene
                // returns.
                const std::string_view view(text);
                // Names the scene in errors: scene "scene1" of bundle "levels.json" becomes
                // "levels.json: scenes.scene1".
                const std::string source = bundle->name() + ": scenes." + std::string(name);
                return ContentLoader::Of(*engine).BuildScene(source, &view, scene, false, error);
            }
        if (fallback) return fallback(scene, name, error);
        return ContentLoader::Of(*engine).BuildScene(BundleContent::ScenePath(name), nullptr, scene, false, error);
    }
};

}  // namespace

AssetRegistry::AssetRegistry(Engine& engine) : engine_(engine) {}
AssetRegistry::~AssetRegistry() = default;

AssetRegistry& AssetRegistry::Of(Engine& engine) {
    if (auto* registry = engine.GetSystem<AssetRegistry>()) return *registry;
    return *engine.AddSystem<AssetRegistry>(engine);
}

// Names and types pair up one to one: KindOf has to give a single name for a type, or Find<T>
// would search only one of its kinds. A refused call leaves the table unchanged.
bool AssetRegistry::RegisterKind(std::string kind, std::type_index type, Parser parser) {
    // An empty parser is what marks the built-in sprite kinds, so a registered kind may not have
    // one.
    if (kind.empty() || !parser) {
        Log::Error("AssetRegistry.RegisterKind \"" + kind + "\": a kind needs a name and a parser");
        return false;
    }
    auto& kinds = Kinds();
    if (kinds.count(kind)) {
        Log::Error("AssetRegistry.RegisterKind: the asset kind \"" + kind + "\" is registered already");
        return false;
    }
    // The map is keyed by name, so a type already taken shows up only by going through the
    // entries.
    for (auto& [name, info] : kinds)
        if (info.type == type) {
            Log::Error("AssetRegistry.RegisterKind \"" + kind + "\": its type is the kind \"" + name + "\" already");
            return false;
        }
    kinds.emplace(std::move(kind), KindInfo{type, std::move(parser)});
    return true;
}

bool AssetRegistry::IsKind(std::string_view kind) { return FindKind(kind) != nullptr; }

// The pointer stays valid while further kinds are added, since map nodes don't move and nothing
// here removes one.
const AssetRegistry::KindInfo* AssetRegistry::FindKind(std::string_view kind) {
    auto& kinds = Kinds();
    auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : &it->second;
}

std::string AssetRegistry::KindOf(std::type_index type) {
    for (auto& [name, info] : Kinds())
        if (info.type == type) return name;
    // RegisterKind refuses an empty name, so this result can't be confused with a real kind.
    return {};
}

// `error` is written only on failure; a successful load leaves the caller's string as it was.
void AssetRegistry::Fail(const std::string& why, std::string* error) const {
    Log::Error("AssetBundle load failed: " + why);
    if (error) *error = why;
}

AssetBundle* AssetRegistry::LoadBundle(std::string_view text, std::string name, std::string* error) {
    if (name.empty()) {
        Fail("an asset bundle needs a name", error);
        return nullptr;
    }
    // Checked before the parse, so a duplicate costs no work and no asset parser runs for it.
    if (FindBundle(name)) {
        Fail(name + ": a bundle of that name is loaded already", error);
        return nullptr;
    }
    BundleContent content;
    std::string why;
    if (!BundleContent::Parse(text, name, content, why)) {
        Fail(why, error);
        return nullptr;
    }

    // Templates last: everything else is checked, and a template that fails takes the ones
    // before it along, so a bad bundle leaves the library as it was.
    std::vector<AssetBundle::TemplateEntry> templates;
    if (!content.templates.empty()) {
        TemplateLibrary& library = ContentLoader::Of(engine_).templates();
        // The bundle's paths that the library held before this load. They decide which templates
        // the bundle owns and which ones a rollback must leave alone.
        std::set<std::string> before;
        for (auto& t : content.templates)
            if (library.Find(t.path)) before.insert(t.path);
        bool ok = true;
        {
            // The inner block ends this scope before the rollback and before RegisterAtlases, so
            // callbacks run from there read files through the usual reader.
            BundleReaderScope scope(ContentLoader::Of(engine_), content.templates);
            for (auto& t : content.templates) {
                if (before.count(t.path)) {
                    Log::Warning(name + ": templates[\"" + t.path + "\"]: a template of that path is loaded " +
                                 "already; the loaded one is kept");
                    // False marks it as not owned, so UnloadBundle won't destroy a template that
                    // somebody else loaded.
                    templates.push_back({t.path, library.Find(t.path), false});
                    continue;
                }
                // It may have come in already as part of an earlier template of this bundle.
                SceneObject* root = library.Find(t.path);
                std::string err;
                if (!root) root = library.Add(t.path, t.text, &err);
                if (!root) {
                    why = name + ": templates[\"" + t.path + "\"]: " + err;
                    ok = false;
                    break;
                }
                // Owned even if an earlier template brought it in: its path isn't in `before`, so
                // this load is what added it.
                templates.push_back({t.path, root, true});
            }
        }
        if (!ok) {
            // Goes through the content and not `templates`, because a nested template may be in
            // the library before the loop reached it. If "a.json" pulls in "c.json" and "b.json"
            // then fails, "c.json" has no entry in `templates` but still has to go.
            for (auto& t : content.templates)
                if (!before.count(t.path)) library.Unload(t.path);
            Fail(why, error);
            return nullptr;
        }
    }

    // Read now, because `content` is moved into the bundle next.
    const bool isScene = content.isSceneBundle;
    bundles_.push_back(std::unique_ptr<AssetBundle>(new AssetBundle(*this, name, std::move(content),
                                                                    std::move(templates))));
    // A handle rather than a raw pointer, because the bundle may be destroyed during
    // RegisterAtlases and the handle then tests false.
    const Handle<AssetBundle> loaded(bundles_.back().get());
    if (isScene) InstallSceneSource(engine_);
    // Last: answering a pending atlas request runs its waiters, which may load or unload bundles,
    // this one too.
    RegisterAtlases(*loaded.Get());
    // Null if a waiter unloaded the bundle meanwhile; `error` is not written in that case.
    return loaded.Get();
}

// Offers each atlas to the manager under its tag. An atlas held by another loaded bundle keeps its
// place; one that no loaded bundle holds, such as one left behind by UnloadBundle(bundle, false),
// gives way to the new one.
void AssetRegistry::RegisterAtlases(const AssetBundle& bundle) {
    // Copies: a waiter told of an atlas may unload the bundle.
    const std::vector<AssetRef> atlases = bundle.LoadAllAssets("SpriteAtlas");
    const std::string name = bundle.name();
    // Used only to compare addresses, never to reach the bundle, which may be gone after the first
    // Register.
    const AssetBundle* self = &bundle;
    // Leaves before the manager is looked up, so a bundle without atlases doesn't cause one to be
    // added.
    if (atlases.empty()) return;
    SpriteAtlasManager* manager = engine_.GetSystem<SpriteAtlasManager>();
    if (!manager) manager = engine_.AddSystem<SpriteAtlasManager>();
    for (const AssetRef& ref : atlases) {
        std::shared_ptr<const SpriteAtlas> atlas = ref.As<SpriteAtlas>();
        if (!atlas) continue;
        const std::shared_ptr<const SpriteAtlas> current = manager->GetAtlas(atlas->tag());
        if (current == atlas) continue;
        if (current && HeldByLoadedBundle(current, self)) {
            Log::Warning(name + ": atlas \"" + atlas->tag() + "\" is loaded from an earlier bundle already; " +
                         "that one is kept");
            continue;
        }
        // May run waiters, so the manager and the bundle list are asked afresh for the next atlas.
        manager->Register(std::move(atlas));
    }
}

// Expects the bundle to be off bundles_ already; otherwise Find could return the very atlas being
// removed and register it again.
void AssetRegistry::UnregisterAtlases(const AssetBundle& bundle) {
    SpriteAtlasManager* manager = engine_.GetSystem<SpriteAtlasManager>();
    if (!manager) return;
    for (const AssetRef& ref : bundle.LoadAllAssets("SpriteAtlas")) {
        const std::shared_ptr<const SpriteAtlas> atlas = ref.As<SpriteAtlas>();
        // The tag may by now stand for another bundle's atlas, which must stay.
        if (!atlas || manager->GetAtlas(atlas->tag()) != atlas) continue;
        manager->Unregister(atlas);
        // The next loaded bundle with that tag, as lookups would find it.
        if (auto next = Find<SpriteAtlas>(atlas->tag())) manager->Register(std::move(next));
    }
}

// Compares the atlas object and not just its tag, since two bundles may each hold a different
// atlas with the same tag.
bool AssetRegistry::HeldByLoadedBundle(const std::shared_ptr<const SpriteAtlas>& atlas,
                                       const AssetBundle* except) const {
    for (auto& b : bundles_)
        if (b.get() != except && b->LoadAsset("SpriteAtlas", atlas->tag()).As<SpriteAtlas>() == atlas) return true;
    return false;
}

std::shared_ptr<AssetBundleCreateRequest> AssetRegistry::LoadBundleAsync(std::string text, std::string name) {
    auto request = std::make_shared<AssetBundleCreateRequest>(std::move(text), std::move(name));
    // OnFrameStart compares this stamp with the current frame: a request made in frame 7 is loaded
    // at the start of frame 8.
    request->frame_ = engine_.timeState().frameCount;
    pending_.push_back(request);
    return request;
}

AssetBundle* AssetRegistry::LoadBundleFile(std::string_view path, std::string* error) {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) {
        Fail("\"" + std::string(path) + "\": " + why, error);
        return nullptr;
    }
    std::string text;
    if (!ContentLoader::Of(engine_).ReadContent(norm, text, why)) {
        Fail(norm + ": " + why, error);
        return nullptr;
    }
    // The normalised path becomes the bundle's name, so two spellings of one path count as the
    // same bundle and the second load is refused.
    return LoadBundle(text, norm, error);
}

// The pointer is only compared with the loaded bundles, so null or a bundle that isn't in the list
// does nothing.
void AssetRegistry::UnloadBundle(AssetBundle* bundle, bool unloadAllLoadedObjects) {
    auto it = std::find_if(bundles_.begin(), bundles_.end(), [bundle](auto& b) { return b.get() == bundle; });
    if (it == bundles_.end()) return;
    // Off the list before anything is undone, so lookups pass it by, while `owned` keeps it alive
    // until this function returns.
    std::unique_ptr<AssetBundle> owned = std::move(*it);
    bundles_.erase(it);
    if (!unloadAllLoadedObjects) return;
    UnregisterAtlases(*owned);
    TemplateLibrary& library = ContentLoader::Of(engine_).templates();
    for (auto& t : owned->templates_) {
        // Only our own template, and only while the library still holds this very one.
        if (t.owned && t.root && library.Find(t.path) == t.root.Get()) library.Unload(t.path);
    }
}

// Tests the list anew each round instead of iterating, as every unload changes it. Going from the
// newest back, an atlas registered from the earliest bundle isn't handed from one bundle to the
// next on the way.
void AssetRegistry::UnloadAllBundles(bool unloadAllLoadedObjects) {
    while (!bundles_.empty()) UnloadBundle(bundles_.back().get(), unloadAllLoadedObjects);
}

// LoadBundle refuses a name in use, so at most one bundle can match.
AssetBundle* AssetRegistry::FindBundle(std::string_view name) const {
    for (auto& b : bundles_)
        if (b->name() == name) return b.get();
    return nullptr;
}

std::vector<AssetBundle*> AssetRegistry::bundles() const {
    std::vector<AssetBundle*> out;
    for (auto& b : bundles_) out.push_back(b.get());
    return out;
}

AssetRef AssetRegistry::FindAsset(std::string_view kind, std::string_view name) const {
    for (auto& b : bundles_)
        if (AssetRef ref = b->LoadAsset(kind, name)) return ref;
    return {};
}

std::shared_ptr<const Sprite> AssetRegistry::FindSprite(std::string_view name) const {
    if (auto sprite = Find<Sprite>(name)) return sprite;
    return PackagedAssets::Of(engine_).LoadSprite(name);
}

std::shared_ptr<const SpriteAtlas> AssetRegistry::FindAtlas(std::string_view tag) const {
    if (auto atlas = Find<SpriteAtlas>(tag)) return atlas;
    return PackagedAssets::Of(engine_).LoadAtlas(tag);
}

AssetBundle* AssetRegistry::FindSceneBundle(std::string_view sceneName) const {
    for (auto& b : bundles_)
        if (b->isStreamedSceneAssetBundle() && b->HasScene(sceneName)) return b.get();
    return nullptr;
}

void AssetRegistry::InstallSceneSource(Engine& engine) {
    SceneManager& scenes = engine.scenes();
    // Wrapping the source in itself would only search the same bundles again before reaching the
    // real fallback.
    if (scenes.sceneSource().target<BundleSceneSource>()) return;
    // The present source is stored as the fallback. This one stays installed after its bundles are
    // unloaded and then simply passes requests on.
    scenes.SetSceneSource(BundleSceneSource{&engine, scenes.sceneSource()});
}

void AssetRegistry::OnFrameStart() {
    // Asked for in this frame (by an earlier system's callbacks): the next frame.
    const std::int64_t frame = engine_.timeState().frameCount;
    // Taken out of pending_ before any load runs, because a callback may call LoadBundleAsync and
    // grow that vector during the loop.
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> due;
    std::erase_if(pending_, [&](auto& request) {
        if (request->frame_ >= frame) return false;
        due.push_back(request);
        return true;
    });
    for (auto& request : due) {
        // LoadBundle takes a view, so the text is held here for the whole call, even if a callback
        // lets go of the request.
        const std::string text = std::move(request->text_);
        // A moved-from string has unspecified content; clearing makes it certainly empty.
        request->text_.clear();
        std::string error;
        if (AssetBundle* bundle = LoadBundle(text, request->name_, &error)) request->bundle_ = bundle;
        request->error_ = error;
        // Result and error are stored before Complete, so whoever it notifies reads the final
        // state.
        request->SetProgress(1.0f);
        request->Complete();
    }
}

}  // namespace engine
