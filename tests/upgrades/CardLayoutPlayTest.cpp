// Where the draw's cards stand: the card area's layout places them, they keep those places while
// they fly out and back, and the next draw is laid out afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DrawPlayFixture.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/layout/ContentSizeFitter.h"
#include "engine/layout/HorizontalLayoutGroup.h"
#include "simulation/ports/DrawCardPort.h"
#include "upgrades/UIDrawCard.h"

namespace {

const std::string kDrawBtn = "UIMain/ShowLayer/UIDrawCard/BasePanel/DrawBtn";

class CardLayoutPlayTest : public DrawPlayFixture {
protected:
    void SetUp() override {
        DrawPlayFixture::SetUp();
        // A fresh first restaurant: the tutorial's one-card draw comes first, then its three cards.
        ASSERT_TRUE(BootWithFirstFivePlaced());
        ASSERT_TRUE(draw->_content.Get());
        area = draw->_content->gameObject();
        ASSERT_TRUE(area->GetComponent<engine::HorizontalLayoutGroup>()) << "the card area lays out its cards";
        ASSERT_TRUE(area->GetComponent<engine::ContentSizeFitter>());
    }

    bool FitterOn() const { return area->GetComponent<engine::ContentSizeFitter>()->enabled(); }

    // Opens a draw, taps the draw button and follows the cards until they have landed: every frame
    // of the flight the layout is off and the places the cards started from stay as they were.
    void DrawAndLand(const std::vector<float>& expectedX) {
        Port<DrawCardPort>::Get().Open(0);
        ASSERT_TRUE(draw->cardLayoutOn()) << "each draw starts with the layout on";
        ASSERT_TRUE(Tap(kDrawBtn));
        ASSERT_TRUE(StepUntil([&] { return !draw->cardLayoutOn(); }, 10, "the layout placed the cards"));
        EXPECT_FALSE(FitterOn());
        ASSERT_EQ(draw->_curCardItemList.size(), expectedX.size());
        const float width = draw->_content->rect().width;
        // 300 wide cards, 30 apart, as wide as they need.
        EXPECT_FLOAT_EQ(width, 300.0f * expectedX.size() + 30.0f * (expectedX.size() - 1));
        for (std::size_t i = 0; i < expectedX.size(); ++i) {
            SCOPED_TRACE(i);
            const glm::vec3 place = draw->_curCardItemList[i]->_initPos;
            EXPECT_NEAR(place.x, expectedX[i], 0.01f);
            EXPECT_NEAR(place.y, 0.0f, 0.01f);
        }
        std::vector<float> farthest(expectedX.size(), 0.0f);
        int frames = 0;
        while (draw->stage() == UIDrawCard::Stage::Flying && frames++ < 600) {
            StepFrames(1);
            EXPECT_FALSE(draw->cardLayoutOn());
            EXPECT_FLOAT_EQ(draw->_content->rect().width, width);
            for (std::size_t i = 0; i < expectedX.size(); ++i) {
                const CardItem* card = draw->_curCardItemList[i].Get();
                ASSERT_TRUE(card);
                farthest[i] = std::max(farthest[i], glm::length(card->transform()->localPosition() - card->_initPos));
                EXPECT_NEAR(card->_initPos.x, expectedX[i], 0.01f);
            }
        }
        ASSERT_EQ(draw->stage(), UIDrawCard::Stage::Choosing) << "landed";
        // The last card's landing ends the flight; the others finish theirs within a frame or two.
        StepFrames(5);
        EXPECT_FALSE(draw->cardLayoutOn()) << "nothing moves the cards while they are chosen";
        for (std::size_t i = 0; i < expectedX.size(); ++i) {
            SCOPED_TRACE(i);
            const CardItem* card = draw->_curCardItemList[i].Get();
            EXPECT_GT(farthest[i], 100.0f) << "the card flew from the draw button";
            const glm::vec3 at = card->transform()->localPosition();
            EXPECT_NEAR(at.x, expectedX[i], 0.01f) << "back at its place";
            EXPECT_NEAR(at.y, 0.0f, 0.01f);
        }
    }

    engine::SceneObject* area = nullptr;
};

TEST_F(CardLayoutPlayTest, TheLayoutPlacesOneAndThreeCardsAndEachDrawAfresh) {
    // The tutorial's single card, in the middle.
    ASSERT_NO_FATAL_FAILURE(DrawAndLand({0.0f}));
    ASSERT_EQ(draw->draw().cards.size(), 1u);
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIDrawCard/ChoosePanel/BottomArea/GetBtn"));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    EXPECT_TRUE(draw->cardLayoutOn()) << "on again for the next draw";
    EXPECT_TRUE(FitterOn());
    ASSERT_EQ(Economy()->CardNum(), 6);

    // Three cards, laid out anew in the narrow area the last draw left.
    ASSERT_NO_FATAL_FAILURE(DrawAndLand({-330.0f, 0.0f, 330.0f}));
    EXPECT_EQ(draw->draw().cards.size(), 3u);
}

}  // namespace
