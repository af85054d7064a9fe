/*
 * Keeps the loaded atlases by tag and matches requests for absent ones with the handlers that can
 * supply them. RequestAtlas serves a loaded atlas straight away; otherwise it queues a Pending
 * entry and passes the tag to the handlers through Raise. A handler's reply, or a Register call
 * for a tag still pending, ends in Answer, which removes the entry, stores the atlas and then runs
 * the waiters. Handlers and waiters may call back into the manager and change its vectors, so the
 * loops that run them work on copies or moved-out lists.
 */
#include "engine/render/SpriteAtlasManager.h"

#include <algorithm>

#include "engine/frame/Engine.h"
#include "engine/object/Component.h"
#include "engine/system/Log.h"

namespace engine {

SpriteAtlasManager* SpriteAtlasManager::Instance() {
    Engine* engine = Engine::Get();
    if (!engine) return nullptr;
    if (auto* manager = engine->GetSystem<SpriteAtlasManager>()) return manager;
    return engine->AddSystem<SpriteAtlasManager>();
}

// Unlike Instance, this does not add the system, so a late answer can't bring a new manager into
// being.
SpriteAtlasManager* SpriteAtlasManager::Find() {
    Engine* engine = Engine::Get();
    return engine ? engine->GetSystem<SpriteAtlasManager>() : nullptr;
}

int SpriteAtlasManager::AddAtlasRequested(RequestHandler handler) {
    // Ids start at 1, so 0 marks a handler that was not added.
    if (!handler) return 0;
    handlers_.push_back({nextId_++, std::move(handler)});
    // A copy, because the handler may subscribe or unsubscribe others while it runs, which would
    // leave a reference into handlers_ dangling.
    const Handler added = handlers_.back();
    // Requests made before anyone listened.
    std::vector<std::string> tags;
    // The tags are copied out first, since an answer given at once erases from pending_. The
    // IsPending test below skips a tag that an earlier call in this loop has already settled.
    for (const Pending& p : pending_) tags.push_back(p.tag);
    for (const std::string& tag : tags)
        if (IsPending(tag)) Raise(tag, added);
    return added.id;
}

void SpriteAtlasManager::RemoveAtlasRequested(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void SpriteAtlasManager::Register(std::shared_ptr<const SpriteAtlas> atlas) {
    if (!atlas) return;
    const std::string tag = atlas->tag();
    std::erase_if(atlases_, [&](const auto& a) { return a->tag() == tag; });
    atlases_.push_back(atlas);
    if (IsPending(tag)) Answer(tag, std::move(atlas));
}

void SpriteAtlasManager::Unregister(const std::shared_ptr<const SpriteAtlas>& atlas) {
    if (atlas) std::erase(atlases_, atlas);
}

std::shared_ptr<const SpriteAtlas> SpriteAtlasManager::GetAtlas(std::string_view tag) const {
    for (const auto& a : atlases_)
        if (a->tag() == tag) return a;
    return nullptr;
}

bool SpriteAtlasManager::IsPending(std::string_view tag) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.tag == tag; });
}

void SpriteAtlasManager::RequestAtlas(const std::string& tag, AtlasCallback onLoaded) {
    if (tag.empty()) return;
    if (auto atlas = GetAtlas(tag)) {
        if (onLoaded) Component::Guard("atlas callback", nullptr, [&] { onLoaded(atlas); });
        return;
    }
    // A second request for a tag joins the first one's waiters and does not call the handlers
    // again.
    for (Pending& p : pending_)
        if (p.tag == tag) {
            if (onLoaded) p.waiters.push_back(std::move(onLoaded));
            return;
        }
    Pending p{tag, {}};
    if (onLoaded) p.waiters.push_back(std::move(onLoaded));
    // Queued before any handler runs: an answer given at once must find the entry, or Answer would
    // drop it as already answered.
    pending_.push_back(std::move(p));
    if (handlers_.empty()) {
        Log::Warning("SpriteAtlasManager: atlas \"" + tag + "\" is not loaded and nothing answers atlas requests");
        return;
    }
    const auto handlers = handlers_;  // a handler may unsubscribe
    for (const Handler& h : handlers) {
        if (!IsPending(tag)) break;  // answered at once
        Raise(tag, h);
    }
}

// The callback owns a copy of the tag, so a handler may keep it and call it long after this
// function returns.
void SpriteAtlasManager::Raise(const std::string& tag, const Handler& handler) {
    // The answer may come after this manager is gone (engine shut down): look it up again then.
    AtlasCallback answer = [tag](std::shared_ptr<const SpriteAtlas> atlas) {
        if (SpriteAtlasManager* manager = Find()) manager->Answer(tag, std::move(atlas));
    };
    Component::Guard("atlas request", nullptr, [&] { handler.fn(tag, answer); });
}

void SpriteAtlasManager::Answer(const std::string& tag, std::shared_ptr<const SpriteAtlas> atlas) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.tag == tag; });
    if (it == pending_.end()) return;  // answered before
    if (!atlas) return;                // "not ready": the request stays open
    // An atlas with the wrong tag leaves the request open, so a right answer can still follow.
    if (atlas->tag() != tag) {
        Log::Warning("SpriteAtlasManager: the answer to \"" + tag + "\" is atlas \"" + atlas->tag() + "\"; ignored");
        return;
    }
    // The waiters are moved out and the entry erased before any of them runs. One that asks for
    // the same tag again then finds it loaded instead of growing the list being walked.
    std::vector<AtlasCallback> waiters = std::move(it->waiters);
    pending_.erase(it);
    // On the way from Register the atlas is in the list already; erasing by tag first keeps one
    // entry per tag.
    std::erase_if(atlases_, [&](const auto& a) { return a->tag() == tag; });
    atlases_.push_back(atlas);
    for (auto& w : waiters) Component::Guard("atlas callback", nullptr, [&] { w(atlas); });
}

}  // namespace engine
