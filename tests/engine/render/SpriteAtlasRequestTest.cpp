/*
 * Checks how sprites and waiting callers obtain the atlas named by a tag: a tag that is not loaded
 * raises a request, which stays open until a handler or a loaded bundle supplies the atlas.
 * Requests go through the shared SpriteAtlasManager, which keeps the handlers, the pending tags
 * and the loaded atlases. Bundles register their atlases while they load and withdraw them when
 * unloaded together with their objects. The tests vary the order of these events: handler before
 * or after the request, bundle before or after it, and an answer that arrives once the engine is
 * gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/SpriteAtlasManager.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AtlasRequests : public EngineFixture {
protected:
    // The tag is what ties the sprite to an atlas; the sprite can exist and be shown before that
    // atlas is loaded.
    static std::shared_ptr<const Sprite> Packed(const std::string& name, const std::string& tag) {
        return std::make_shared<Sprite>(name, glm::ivec2(64, 64), tag);
    }
    static std::shared_ptr<const SpriteAtlas> Atlas(const std::string& tag) {
        // The atlas holds a single sprite, "coin", whatever the tag.
        return std::make_shared<SpriteAtlas>(tag, std::vector<std::shared_ptr<const Sprite>>{Packed("coin", tag)});
    }
    // Giving the sprite to a renderer is the step that makes the manager look for its atlas.
    SpriteRenderer* Show(const std::shared_ptr<const Sprite>& sprite) {
        auto* r = SceneObject::Create("Bubble")->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        return r;
    }
};

TEST_F(AtlasRequests, ASpriteOfAMissingAtlasRaisesOneRequestPerTag) {
    SpriteAtlasManager& atlases = *SpriteAtlasManager::Instance();
    std::vector<std::string> asked;
    SpriteAtlasManager::AtlasCallback later;
    const int id =
        atlases.AddAtlasRequested([&](const std::string& tag, const SpriteAtlasManager::AtlasCallback& answer) {
            asked.push_back(tag);
            // The callback is copied out of the handler so that the test can answer later, as a
            // loader does when its download ends.
            later = answer;
        });
    Show(Packed("guest", "bubbles"));
    Show(Packed("guest2", "bubbles"));
    Show(Packed("alone", ""));  // in no atlas: nothing to ask
    // The second sprite has the same tag and joins the request already open, so the handler hears
    // "bubbles" once.
    EXPECT_EQ(asked, (std::vector<std::string>{"bubbles"}));
    EXPECT_TRUE(atlases.IsPending("bubbles"));

    // "Not ready" (no atlas) leaves the request open; a real answer closes it and is kept.
    later(nullptr);
    EXPECT_TRUE(atlases.IsPending("bubbles"));
    later(Atlas("bubbles"));
    EXPECT_FALSE(atlases.IsPending("bubbles"));
    EXPECT_TRUE(atlases.IsLoaded("bubbles"));
    Show(Packed("guest3", "bubbles"));
    // "guest3" is not among the atlas's sprites, yet nothing is asked: the tag decides, not the
    // sprite's name.
    EXPECT_EQ(asked.size(), 1u);

    // Unsubscribed (the loader disabled): requests are no longer handed to it.
    atlases.RemoveAtlasRequested(id);
    Show(Packed("icon", "hud"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Logged(LogType::Warning, "atlas \"hud\" is not loaded and nothing answers"));
}

TEST_F(AtlasRequests, AHandlerSubscribedLaterGetsThePendingRequestsAndWaitersAreTold) {
    SpriteAtlasManager& atlases = *SpriteAtlasManager::Instance();
    std::shared_ptr<const SpriteAtlas> got;
    // No handler is subscribed yet, so the request stays pending and the waiter is kept with it.
    atlases.RequestAtlas("hud", [&](std::shared_ptr<const SpriteAtlas> a) { got = std::move(a); });
    EXPECT_EQ(got, nullptr);
    std::vector<std::string> asked;
    // Subscribing replays the pending "hud" request to the new handler. It answers inside that
    // call, so the waiter has its atlas before AddAtlasRequested returns.
    atlases.AddAtlasRequested([&](const std::string& tag, const SpriteAtlasManager::AtlasCallback& answer) {
        asked.push_back(tag);
        answer(Atlas(tag));  // answered at once
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"hud"}));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->tag(), "hud");
    EXPECT_EQ(atlases.pendingCount(), 0);

    // A loaded atlas answers at once, without a request.
    int calls = 0;
    atlases.RequestAtlas("hud", [&](std::shared_ptr<const SpriteAtlas>) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked.size(), 1u);
}

// A bundle whose sprites `sprites` are packed in the atlas `tag`.
std::string AtlasBundle(const std::string& tag, const std::vector<std::string>& sprites) {
    // For the tag "hud" and the one sprite "coin" the text is {"sprites": [{"name": "coin",
    // "size": [16, 16]}], "atlases": [{"tag": "hud", "sprites": ["coin"]}]}. Names are pasted in
    // unescaped, so they must not contain quotes or backslashes.
    std::string list, names;
    for (const std::string& s : sprites) {
        list += std::string(list.empty() ? "" : ", ") + R"({"name": ")" + s + R"(", "size": [16, 16]})";
        names += std::string(names.empty() ? "" : ", ") + "\"" + s + "\"";
    }
    return R"({"sprites": [)" + list + R"(], "atlases": [{"tag": ")" + tag + R"(", "sprites": [)" + names + "]}]}";
}

TEST_F(AtlasRequests, AtlasesOfALoadedBundleResolveWithoutARequest) {
    SpriteAtlasManager& atlases = *SpriteAtlasManager::Instance();
    std::vector<std::string> asked;
    // This handler records tags but never answers, so an atlas that arrives in this test can come
    // only from a bundle.
    atlases.AddAtlasRequested(
        [&](const std::string& tag, const SpriteAtlasManager::AtlasCallback&) { asked.push_back(tag); });

    // A request raised before the bundle came is answered by its loading.
    std::shared_ptr<const SpriteAtlas> late;
    atlases.RequestAtlas("cards", [&](std::shared_ptr<const SpriteAtlas> a) { late = std::move(a); });
    AssetBundle* hud = AssetBundle::LoadFromMemory(AtlasBundle("hud", {"coin", "gem"}), "hud.ab");
    AssetBundle* cards = AssetBundle::LoadFromMemory(AtlasBundle("cards", {"ace"}), "cards.ab");
    ASSERT_TRUE(hud && cards);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->tag(), "cards");
    EXPECT_EQ(atlases.pendingCount(), 0);

    // Drops the "cards" request raised before loading, so that whatever is recorded from here on
    // was asked in spite of the bundles.
    asked.clear();
    Show(hud->LoadAsset<Sprite>("gem"));
    Show(cards->LoadAsset<Sprite>("ace"));
    // The message is evaluated only when the check fails, and then the list has a first element.
    EXPECT_TRUE(asked.empty()) << "asked for " << asked.front();
    EXPECT_EQ(atlases.GetAtlas("hud"), hud->LoadAsset<SpriteAtlas>("hud"));

    // Unloaded keeping its objects (as a scene bundle is once its scene is in): the atlas stays.
    hud->Unload(false);
    Show(Packed("coin", "hud"));
    EXPECT_TRUE(asked.empty());
    ASSERT_NE(atlases.GetAtlas("hud"), nullptr);
    EXPECT_NE(atlases.GetAtlas("hud")->GetSprite("coin"), nullptr);

    // A bad bundle registers nothing.
    EXPECT_EQ(AssetBundle::LoadFromMemory(R"({"atlases": [{"tag": "broken", "sprites": ["none"]}]})", "bad.ab"),
              nullptr);
    // The atlas lists a sprite "none" that its bundle does not define. The whole load fails, and
    // its tag must not stay behind in the manager.
    EXPECT_FALSE(atlases.IsLoaded("broken"));
}

TEST_F(AtlasRequests, TheFirstLoadedBundleKeepsATagUntilItIsUnloadedWithItsObjects) {
    SpriteAtlasManager& atlases = *SpriteAtlasManager::Instance();
    AssetBundle* first = AssetBundle::LoadFromMemory(AtlasBundle("hud", {"coin"}), "first.ab");
    AssetBundle* second = AssetBundle::LoadFromMemory(AtlasBundle("hud", {"coin", "star"}), "second.ab");
    ASSERT_TRUE(first && second);
    const auto firstAtlas = first->LoadAsset<SpriteAtlas>("hud");
    const auto secondAtlas = second->LoadAsset<SpriteAtlas>("hud");
    EXPECT_EQ(atlases.GetAtlas("hud"), firstAtlas) << "as lookups across bundles: the first loaded wins";
    EXPECT_TRUE(Logged(LogType::Warning, "second.ab: atlas \"hud\" is loaded from an earlier bundle already"));

    // Unloading with objects withdraws the first bundle's atlas. The tag then passes to the second
    // bundle, whose atlas was loaded all along but hidden behind the first.
    first->Unload(true);
    EXPECT_EQ(atlases.GetAtlas("hud"), secondAtlas) << "the bundle still loaded takes over";
    second->Unload(true);
    EXPECT_FALSE(atlases.IsLoaded("hud"));

    // A waiter that unloads the bundle whose atlas answered it.
    atlases.RequestAtlas("shop", [](std::shared_ptr<const SpriteAtlas>) {
        for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles())
            if (b->name() == "shop.ab") b->Unload(true);
    });
    // The waiter runs while the bundle is still loading and unloads it. The load must notice this
    // and return null instead of a pointer to a bundle that is gone.
    EXPECT_EQ(AssetBundle::LoadFromMemory(AtlasBundle("shop", {"cart"}), "shop.ab"), nullptr)
        << "gone before the load returned";
    EXPECT_FALSE(atlases.IsLoaded("shop"));
    EXPECT_FALSE(atlases.IsPending("shop"));

    // An atlas registered by hand that no loaded bundle holds gives way to a bundle's.
    atlases.Register(Atlas("cards"));
    AssetBundle* cards = AssetBundle::LoadFromMemory(AtlasBundle("cards", {"ace"}), "cards.ab");
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(atlases.GetAtlas("cards"), cards->LoadAsset<SpriteAtlas>("cards"));
    // Unloading with its objects forgets only what it registered.
    atlases.Register(Atlas("cards"));
    cards->Unload(true);
    // The tag now belongs to the atlas registered by hand just before, so unloading the bundle
    // must compare atlases and not simply erase the tag.
    EXPECT_TRUE(atlases.IsLoaded("cards"));
}

TEST_F(AtlasRequests, AnswersAfterTheEngineStoppedAreHarmless) {
    SpriteAtlasManager::AtlasCallback later;
    SpriteAtlasManager::Instance()->AddAtlasRequested(
        [&](const std::string&, const SpriteAtlasManager::AtlasCallback& answer) { later = answer; });
    SpriteAtlasManager::Instance()->RequestAtlas("cards");
    // The handler has to have run inside RequestAtlas, or there would be no callback to call
    // below.
    ASSERT_TRUE(later);
    // Destroys the engine while the test still holds the answer callback, so the callback must not
    // rely on the manager being alive.
    engine_.reset();
    later(Atlas("cards"));  // the download finished after shutdown
    SUCCEED();
}

}  // namespace
