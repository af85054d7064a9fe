#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// The sprite atlases the engine holds, and late binding of the others: when something shows a
// sprite packed in an atlas that is not loaded (SpriteRenderer::SetSprite), the engine raises an
// atlas request once per tag. Game code answers through the handlers it subscribed: a handler
// gets the tag and a callback to call with the atlas (now or later); the first answer registers
// the atlas and tells everyone waiting for it; later answers are ignored. A request nobody
// answers stays pending: a handler subscribed later is given every pending request at once.
// A request raised while no handler listens logs a warning.
class SpriteAtlasManager : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Atlases;

    using AtlasCallback = std::function<void(std::shared_ptr<const SpriteAtlas>)>;
    using RequestHandler = std::function<void(const std::string& tag, const AtlasCallback& answer)>;

    // The running engine's manager, added on first use; null without an engine.
    static SpriteAtlasManager* Instance();
    static SpriteAtlasManager* Find();

    // Returns an id for RemoveAtlasRequested.
    int AddAtlasRequested(RequestHandler handler);
    void RemoveAtlasRequested(int id);
    int handlerCount() const { return static_cast<int>(handlers_.size()); }

    // A loaded atlas (bundles, packaged files); replaces one with the same tag. Loading a bundle
    // registers its atlases (AssetRegistry).
    void Register(std::shared_ptr<const SpriteAtlas> atlas);
    // Forgets the atlas when it is the one registered under its tag; another one is left alone.
    void Unregister(const std::shared_ptr<const SpriteAtlas>& atlas);
    std::shared_ptr<const SpriteAtlas> GetAtlas(std::string_view tag) const;
    bool IsLoaded(std::string_view tag) const { return GetAtlas(tag) != nullptr; }

    // Asks for the atlas: at once when loaded, else when a handler answers. An empty tag does
    // nothing.
    void RequestAtlas(const std::string& tag, AtlasCallback onLoaded = {});
    bool IsPending(std::string_view tag) const;
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    struct Handler {
        int id;
        RequestHandler fn;
    };
    struct Pending {
        std::string tag;
        std::vector<AtlasCallback> waiters;
    };
    void Raise(const std::string& tag, const Handler& handler);
    void Answer(const std::string& tag, std::shared_ptr<const SpriteAtlas> atlas);

    std::vector<Handler> handlers_;
    std::vector<std::shared_ptr<const SpriteAtlas>> atlases_;
    std::vector<Pending> pending_;
    int nextId_ = 1;
};

}  // namespace engine
