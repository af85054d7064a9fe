/*
 * Resolves a sprite atlas request within the call itself: it picks a download by the tag, has
 * XMLRoot turn it into an atlas and hands that to the callback, or logs an error and returns
 * without calling back.
 */
#include "startup/AtlasLoader.h"

#include <string>

#include "core/Fun.h"
#include "engine/object/TypeRegistry.h"
#include "startup/AsyncTaskLoader.h"
#include "startup/WWWRoot.h"
#include "startup/XMLRoot.h"

namespace {
const bool registered = engine::TypeRegistry::Register<AtlasLoader>("AtlasLoader").Done();
}

void AtlasLoader::RequestAtlas(std::string_view tag, const AtlasCallback& callback) {
    const std::string name(tag);
    const bool hot = tag.find("ilruntime") != std::string_view::npos;
    WWWRequestPtr www;
    if (hot) {
        if (AsyncTaskLoader* loader = AsyncTaskLoader::inst()) www = loader->GetSpriteAtlas(tag);
    } else if (WWWRoot* queue = WWWRoot::inst()) {
        www = queue->Get("ui/" + name + ".sa");
    }
    XMLRoot* xml = XMLRoot::inst();
    // When the loader or queue has no instance, www stays null, so that case ends here just like
    // an unfinished or failed download.
    if (!www || !www->isSuccess() || !xml) {
        Fun::LogError(name + " - Atlas is not ready .");
        return;
    }
    auto atlas = hot ? xml->SpriteAtlasLoaded(name, www) : xml->AssetBundleSpriteAtlasLoaded(name, www);
    if (callback) Guard("AtlasLoader callback", this, [&] { callback(atlas); });
}
