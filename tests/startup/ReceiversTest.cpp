// The receivers above the records bind their ports and join the records' announcements in their
// own Awake, and leave when destroyed; nothing is bound for them by the root object.
#include <gtest/gtest.h>

#include "data/AnalyticsPort.h"
#include "data/ConfigLoaderPort.h"
#include "data/GameRootPort.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/object/SceneObject.h"
#include "screens/UIGame.h"
#include "services/TAManager.h"
#include "services/TDAnalytic.h"
#include "simulation/ExtraRewardByScene.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "support/GameFixture.h"

namespace {

// Each test creates or fetches a receiver, sends it something through a port or an announcement,
// then destroys it and checks that nothing stays bound or listening.
class Receivers : public GameFixture {
protected:
    // Asks for the current run state at every call instead of keeping a reference to it.
    Announcements& News() { return RunState::Current().announcements; }
};

TEST_F(Receivers, TheAnalyticsBridgeTakesTheReportsAndHearsANewPlayerFromItsAwake) {
    // Checked before the object exists, so the binding seen below must come from adding TAManager.
    EXPECT_FALSE(Port<AnalyticsPort>::Bound());
    auto* object = engine::SceneObject::Create("Root");
    object->AddComponent<TAManager>();
    EXPECT_TRUE(Port<AnalyticsPort>::Bound());
    News().newPlayer();
    EXPECT_TRUE(TDAnalytic::isNewPlayer());

    engine::SceneObject::DestroyImmediate(object);
    EXPECT_FALSE(Port<AnalyticsPort>::Bound());
    // A listener left behind would be called on a destroyed component at the next announcement.
    EXPECT_EQ(News().newPlayer.ListenerCount(), 0u);
}

TEST_F(Receivers, TheRootAndTheLoaderAnswerTheSoundLookups) {
    auto* object = engine::SceneObject::Create("Root");
    auto* root = object->AddComponent<gameRoot>();
    root->bootStart = false;
    auto* xml = object->AddComponent<XMLRoot>();
    auto* container = engine::SceneObject::Create("Sounds");
    auto* click = engine::SceneObject::Create("click");
    root->soundContainer = container;
    // Entered directly, without a bundle, as only the lookup through the port is tested here.
    xml->soundsPerfabDict.emplace("click", click);
    EXPECT_EQ(Port<GameRootPort>::Get().SoundContainer(), container);
    EXPECT_EQ(Port<ConfigLoaderPort>::Get().SoundTemplate("click").Get(), click);
    EXPECT_EQ(Port<ConfigLoaderPort>::Get().SoundTemplate("none").Get(), nullptr);

    engine::SceneObject::DestroyImmediate(object);
    // The ports can still be asked after the root and the loader are gone, and they answer with
    // null.
    EXPECT_EQ(Port<GameRootPort>::Get().SoundContainer(), nullptr);
    EXPECT_EQ(Port<ConfigLoaderPort>::Get().SoundTemplate("click").Get(), nullptr);
}

// The money and diamond count-ups run only on a shown HUD; the income readout follows every
// change.
TEST_F(Receivers, TheHudHearsTheEconomyOnceAwake) {
    auto* object = engine::SceneObject::Create("UIGame");
    auto* hud = object->AddComponent<UIGame>();
    const auto announceAll = [this] {
        News().moneyChanged();
        News().diamondsChanged();
        News().incomeChanged();
    };
    announceAll();
    // One round of announcements gives exactly one effect each; a HUD that had joined twice would
    // show 2.
    EXPECT_EQ(hud->moneyEffects, 1);
    EXPECT_EQ(hud->diamondEffects, 1);
    EXPECT_EQ(hud->incomePctEffects, 1);

    object->SetActive(false);
    announceAll();
    // The second round leaves these two at 1 because the HUD is hidden, while the income count
    // rises to 2. So the HUD is still listening and holds back only the count-ups.
    EXPECT_EQ(hud->moneyEffects, 1);
    EXPECT_EQ(hud->diamondEffects, 1);
    EXPECT_EQ(hud->incomePctEffects, 2);

    engine::SceneObject::DestroyImmediate(object);
    EXPECT_EQ(News().moneyChanged.ListenerCount(), 0u);
    EXPECT_EQ(News().incomeChanged.ListenerCount(), 0u);
}

TEST_F(Receivers, TheSceneExtrasHearARunOutBuff) {
    // The test adds no such component itself and takes the one that Instance returns, so it must
    // already be there after the fixture's set-up.
    ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    ASSERT_NE(extras, nullptr);
    // Exactly one listener, and it is gone once the object is destroyed, so it belonged to the
    // extras.
    EXPECT_EQ(News().buffExpired.ListenerCount(), 1u);
    engine::SceneObject::DestroyImmediate(extras->gameObject());
    EXPECT_EQ(News().buffExpired.ListenerCount(), 0u);
}

}  // namespace
