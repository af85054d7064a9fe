// The restaurant map played by taps: opened from the HUD's map button, a locked restaurant unlocked
// for a key without travelling, the no-key toast at the next one, travel by tapping an unlocked
// entry, and the current restaurant's entry only closing the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/SelectSceneOSA.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "simulation/GameManager.h"
#include "support/RestaurantFixture.h"

namespace {

constexpr const char* kMap = "UIMain/ShowLayer/UISceneSelect";
constexpr const char* kMapBtn = "UIMain/ShowLayer/UIGame/BottomPanel/MapBtn";

class RestaurantMapPlayTest : public RestaurantFixture {
protected:
    bool MapShown() const {
        const engine::SceneObject* map = Find(kMap);
        return map && map->activeSelf();
    }
    static std::string Entry(const std::string& scene) { return std::string(kMap) + "/List/Content/Scene_" + scene; }
    std::string TextAt(const std::string& path) const {
        const engine::SceneObject* object = Find(path);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<none>");
    }
    bool Unlocked(const std::string& scene) const {
        const auto& list = *Economy()->_unlockSceneList;
        return std::find(list.begin(), list.end(), scene) != list.end();
    }
    bool Settled(const std::string& scene) const {
        const GameManager* flow = GameManager::Instance();
        return flow->house() && Common::GetCurSceneName() == scene && !flow->switching() && PlayerCanMove();
    }
};

TEST_F(RestaurantMapPlayTest, AKeyUnlocksWithoutTravellingAndAnEntryTravelsOrCloses) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {}));
    // A key card drawn: the map button shows.
    Economy()->RefreshSceneKey(1);
    UIGame::Registered()->CheckBtnActive();
    ASSERT_TRUE(Tap(kMapBtn));
    ASSERT_TRUE(StepUntil([&] { return MapShown(); }, 30, "the map"));
    EXPECT_FALSE(PlayerCanMove());
    StepSeconds(0.6);
    EXPECT_EQ(TextAt(std::string(kMap) + "/TopPanel/KeyPanel/KeyCountText"), "1");
    // The first restaurant's map scrolls to the next one (index 1).
    const SelectSceneOSA* list = Find(std::string(kMap) + "/List")->GetComponent<SelectSceneOSA>();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->scrollPosition(), std::min(440.0f, list->maxScrollPosition()));

    // The locked second restaurant: coloured with a key; one tap unlocks it and does not travel.
    EXPECT_TRUE(Find(Entry("scene2") + "/Button_unlock/Lock")->activeSelf());
    EXPECT_EQ(Find(Entry("scene3") + "/Button_unlock")->GetComponent<engine::Image>()->sprite(), "UI/Common/btn_green");
    ASSERT_TRUE(Tap(Entry("scene2") + "/Button_unlock"));
    StepSeconds(0.6);
    EXPECT_TRUE(Unlocked("scene2"));
    EXPECT_EQ(Economy()->_keyCount, 0);
    EXPECT_EQ(TextAt(std::string(kMap) + "/TopPanel/KeyPanel/KeyCountText"), "0") << "the key counter counts down";
    EXPECT_TRUE(Find(Entry("scene2") + "/Button_unlock/Unlock")->activeSelf());
    EXPECT_EQ(TextAt(Entry("scene2") + "/Image_proBg/Text_progress"),
              "0/" + std::to_string(Common::GetSceneCardNum("scene2")));
    EXPECT_EQ(Common::GetCurSceneName(), "scene1") << "unlocking does not travel";
    EXPECT_TRUE(MapShown());
    // Without keys the other locked entries turn grey, and a tap meets the toast.
    EXPECT_EQ(Find(Entry("scene3") + "/Button_unlock")->GetComponent<engine::Image>()->sprite(), "UI/Common/btn_gray");
    ASSERT_TRUE(Tap(Entry("scene3") + "/Button_unlock"));
    StepFrames(2);
    EXPECT_TRUE(Find("UIMain/UIFailHint")->activeSelf());
    EXPECT_EQ(TextAt("UIMain/UIFailHint/HintText"), LocalText::Get(1035));
    EXPECT_FALSE(Unlocked("scene3"));

    // The unlocked entry travels.
    ASSERT_TRUE(Tap(Entry("scene2") + "/Button_unlock"));
    ASSERT_TRUE(StepUntil([&] { return Settled("scene2"); }, 60 * 10, "in the second restaurant"));
    EXPECT_FALSE(MapShown());

    // There, the map's own entry only closes it.
    ASSERT_TRUE(Tap(kMapBtn));
    ASSERT_TRUE(StepUntil([&] { return MapShown(); }, 30, "the map in the second restaurant"));
    EXPECT_FLOAT_EQ(list->scrollPosition(), list->maxScrollPosition()) << "scene2 of four scrolls to index 2";
    ASSERT_TRUE(Tap(Entry("scene2") + "/Button_unlock"));
    StepFrames(2);
    EXPECT_FALSE(MapShown());
    EXPECT_TRUE(PlayerCanMove());
    EXPECT_TRUE(Settled("scene2"));
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
