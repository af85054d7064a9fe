/*
 * Checks how sprites that name an atlas tag lead to requests for that atlas. Showing such a
 * sprite, or calling RequestAtlas, opens a request; subscribed handlers receive the tag together
 * with an answer callback, which they may call at once or keep for later. A request stays pending
 * until a real atlas arrives, and from then on the atlas is served without asking. The last case
 * calls a kept answer after the engine is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/render/SpriteAtlasManager.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AtlasRequests : public EngineFixture {
protected:
    static std::shared_ptr<const Sprite> Packed(const std::string& name, const std::string& tag) {
        return std::make_shared<Sprite>(name, glm::ivec2(64, 64), tag);
    }
    static std::shared_ptr<const SpriteAtlas> Atlas(const std::string& tag) {
        // The single sprite inside is called "coin", so the sprites shown by the tests match this
        // atlas by tag, not by name.
        return std::make_shared<SpriteAtlas>(tag, std::vector<std::shared_ptr<const Sprite>>{Packed("coin", tag)});
    }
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
    // The id is kept because RemoveAtlasRequested needs it to unsubscribe this handler.
    const int id =
        atlases.AddAtlasRequested([&](const std::string& tag, const SpriteAtlasManager::AtlasCallback& answer) {
            asked.push_back(tag);
            later = answer;
        });
    Show(Packed("guest", "bubbles"));
    // Same tag as the sprite before, so the open request must be shared and not raised again.
    Show(Packed("guest2", "bubbles"));
    Show(Packed("alone", ""));  // in no atlas: nothing to ask
    EXPECT_EQ(asked, (std::vector<std::string>{"bubbles"}));
    EXPECT_TRUE(atlases.IsPending("bubbles"));

    // "Not ready" (no atlas) leaves the request open; a real answer closes it and is kept.
    later(nullptr);
    EXPECT_TRUE(atlases.IsPending("bubbles"));
    later(Atlas("bubbles"));
    EXPECT_FALSE(atlases.IsPending("bubbles"));
    EXPECT_TRUE(atlases.IsLoaded("bubbles"));
    Show(Packed("guest3", "bubbles"));
    EXPECT_EQ(asked.size(), 1u);

    // Unsubscribed (the loader disabled): requests are no longer handed to it.
    atlases.RemoveAtlasRequested(id);
    // With no handler left and "hud" not loaded, the request goes nowhere, which must show up as a
    // warning.
    Show(Packed("icon", "hud"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Logged(LogType::Warning, "atlas \"hud\" is not loaded and nothing answers"));
}

TEST_F(AtlasRequests, AHandlerSubscribedLaterGetsThePendingRequestsAndWaitersAreTold) {
    SpriteAtlasManager& atlases = *SpriteAtlasManager::Instance();
    std::shared_ptr<const SpriteAtlas> got;
    // No handler is subscribed yet, so the request waits and the callback has not run.
    atlases.RequestAtlas("hud", [&](std::shared_ptr<const SpriteAtlas> a) { got = std::move(a); });
    EXPECT_EQ(got, nullptr);
    std::vector<std::string> asked;
    // Subscribing hands over the waiting request before the call returns, and the immediate answer
    // reaches the waiter too, so the checks below need no engine step.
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

TEST_F(AtlasRequests, AnswersAfterTheEngineStoppedAreHarmless) {
    SpriteAtlasManager::AtlasCallback later;
    SpriteAtlasManager::Instance()->AddAtlasRequested(
        [&](const std::string&, const SpriteAtlasManager::AtlasCallback& answer) { later = answer; });
    SpriteAtlasManager::Instance()->RequestAtlas("cards");
    ASSERT_TRUE(later);
    // Destroys the engine while the test still holds the answer callback. Getting past the next
    // call without a crash is the whole check.
    engine_.reset();
    later(Atlas("cards"));  // the download finished after shutdown
    SUCCEED();
}

}  // namespace
