// The card view's looks on the bundled card template: stars by rarity and type, the sprites each
// table card asks for, and the fade-out's own material running on real time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/RunState.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PackagedAssets.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "upgrades/CardDraw.h"
#include "upgrades/CardItem.h"

#include "DrawFixture.h"

namespace {

// The screen is inactive, as in the boot scene: found from the active root.
constexpr const char* kTemplate = "ShowLayer/UIDrawCard/Templates/CardItem";

// The name doubles as the icon, and id and num stay at "1", so a test varies just the type, the
// rarity and the picture it looks up.
Card MakeCard(const std::string& type, const std::string& rare, const std::string& name = "Yizi1") {
    Card card;
    card.id = "1";
    card.name = name;
    card.type = type;
    card.rare = rare;
    card.num = "1";
    card.icon = name;
    return card;
}

// Loads the real draw screen next to a plain Row object and renders copies of its card template
// there. The copies sit in an active row, so they run although the screen holding the template is
// inactive. Cards are fed in through Init, and the view's own fields are then read back.
class CardViewTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // The scene text below names screens/UIDrawCard.json by a path relative to the content
        // root, so the root has to be set before the scene is loaded.
        engine::ContentLoader::Of(*engine_).SetContentRoot(bundled::ContentDir().string());
        // The draw screen as the boot scene holds it, and a row beside it for the test's cards.
        const char* text = R"({"objects": [
            {"name": "UIMain", "components": [{"type": "Canvas", "fields": {"sortingOrder": 3}},
               {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920]}}],
             "children": [
               {"name": "ShowLayer", "components": [{"type": "RectTransform", "fields": {
                 "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [
                 {"instance": "screens/UIDrawCard.json", "name": "UIDrawCard", "active": false}]},
               {"name": "Row", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1000, 460]}}]}]}]})";
        std::string error;
        ASSERT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(text, "ui", *engine_->scenes().CreateScene("ui"),
                                                                         &error))
            << error;
        engine::SceneObject* root = engine::SceneObject::Find("UIMain");
        ASSERT_TRUE(root);
        prefab_ = root->FindChild(kTemplate);
        ASSERT_TRUE(prefab_ && prefab_->GetComponent<CardItem>());
        row_ = engine::SceneObject::Find("UIMain/Row");
        ASSERT_TRUE(row_);
    }
    // The time scale is static, so a test that stopped game time would leave it stopped for
    // whichever test runs next.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        DrawFixture::TearDown();
    }

    // Every call adds another copy to the row and leaves the template alone. The copy is switched
    // on explicitly, so the result does not depend on the template's own active flag.
    CardItem* Clone() const {
        engine::SceneObject* copy = engine::SceneObject::Instantiate(prefab_, row_);
        copy->SetActive(true);
        return copy->GetComponent<CardItem>();
    }
    // Counts each star's own flag, not whether its parents are active. It dereferences every
    // handle, so the list must hold live stars.
    static int StarsShown(const CardItem& view) {
        int shown = 0;
        for (const auto& star : view._starImageList) shown += star->gameObject()->activeSelf() ? 1 : 0;
        return shown;
    }
    // A count alone would accept the wrong stars. For count 2 of three stars, indexes 0 and 1 must
    // be on and index 2 off; the second and third lit would fail at index 0.
    static bool StarsLeadingOnly(const CardItem& view, int count) {
        for (std::size_t i = 0; i < view._starImageList.size(); ++i)
            if (view._starImageList[i]->gameObject()->activeSelf() != (static_cast<int>(i) < count)) return false;
        return true;
    }

    // The template inside the loaded scene, used as the source of copies and as the reference that
    // a copy's fade must not change.
    engine::SceneObject* prefab_ = nullptr;
    engine::SceneObject* row_ = nullptr;
};

TEST_F(CardViewTest, StarsShowTheRarityAndEventCardsShowNone) {
    struct Case {
        const char* type;
        const char* rare;
        int stars;
    };
    // One view rendered again and again: stars must also go out, not only come on.
    const Case cases[] = {
        {"1", "3", 3}, {"1", "1", 1}, {"2", "2", 2}, {"3", "3", 3}, {"4", "1", 1}, {"5", "2", 2},
        {"6", "3", 0}, {"3", "3", 3}, {"6", "1", 0}, {"1", "x", 0}, {"2", "", 0},  {"1", "9", 3},
    };
    CardItem* view = Clone();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->_starImageList.size(), 3u) << "the template carries three stars";
    // The two star helpers dereference these handles without a check, so an empty one has to end
    // the test here.
    for (const auto& star : view->_starImageList) ASSERT_TRUE(star.Get());
    // The order of the cases matters because the view is reused: going from rarity "3" to "1" must
    // put two stars out, and the first type "6" card must put out the two left by the card before
    // it. Rarities "x" and "" give no star, while "9" gives three, as many as there are star
    // images.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + c.type + " rare \"" + c.rare + "\"");
        view->Init(MakeCard(c.type, c.rare), 0, nullptr);
        EXPECT_EQ(StarsShown(*view), c.stars);
        EXPECT_TRUE(StarsLeadingOnly(*view, c.stars)) << "the first stars, in order";
        // Type "6" is the event card: its rarity frame is hidden and its title moves from y -41 to
        // -325. An ordinary card follows each event card in the list, so both changes must also be
        // undone by the next Init.
        const bool event = std::string(c.type) == "6";
        EXPECT_EQ(view->_rareFrameImage->gameObject()->activeSelf(), !event);
        const glm::vec2 title = view->_titleText->GetComponent<engine::RectTransform>()->anchoredPosition();
        EXPECT_EQ(title, event ? glm::vec2(0.0f, -325.0f) : glm::vec2(0.0f, -41.0f));
    }
}

TEST_F(CardViewTest, EveryTableCardFindsItsSpritesInContent) {
    const RunState* tables = RunState::Tables();
    ASSERT_TRUE(tables);
    // These three come from CardDraw's own functions, so they are added by hand before the cards
    // of every scene's table.
    std::vector<Card> cards{CardDraw::CommonDiamond(), CardDraw::RareDiamond(), CardDraw::SceneKeyCard()};
    for (const auto& [scene, table] : tables->cardDic) cards.insert(cards.end(), table.cardData.begin(), table.cardData.end());
    // Guards against tables that loaded empty, where the loop would check little more than the
    // three cards above and still pass.
    ASSERT_GT(cards.size(), 20u);
    CardItem* view = Clone();
    ASSERT_TRUE(view);
    // Loading the scene may already have logged something; remembering the length limits the check
    // at the end to what the renders and sprite loads add.
    const std::size_t logsBefore = logs_.size();
    int missing = 0;
    for (const Card& card : cards) {
        SCOPED_TRACE(card.id + " " + card.name);
        view->Init(card, 0, nullptr);
        // A missing image ends the test, but a sprite that was not found is just counted and
        // reported, so one run lists all the absent sprites with their cards.
        for (const engine::Image* image : {view->_typeFrameImage.Get(), view->_rareFrameImage.Get(), view->_iconImage.Get()}) {
            ASSERT_TRUE(image);
            if (!image->spriteSize()) {
                ++missing;
                ADD_FAILURE() << "no sprite \"" << image->sprite() << "\"";
            }
        }
        // The back face's sprite is set when the card flies out.
        EXPECT_TRUE(engine::PackagedAssets::Load<engine::Sprite>("CardIcon/Back/" + card.rare)) << card.rare;
    }
    EXPECT_EQ(missing, 0);
    for (const auto& star : view->_starImageList) EXPECT_TRUE(star->spriteSize()) << star->sprite();
    // Anything logged at another level than plain Log, such as a warning about content, fails the
    // test even when every image got a sprite.
    for (std::size_t i = logsBefore; i < logs_.size(); ++i)
        EXPECT_EQ(logs_[i].type, engine::LogType::Log) << logs_[i].text;
}

// Two copies fade at once with game time stopped. They start on the template's shared material, so
// each must switch to a private one when its fade begins, or writing one card's progress would
// show on the other and on the template.
TEST_F(CardViewTest, EachFadingCardDrawsWithItsOwnMaterialOnRealTime) {
    const CardItem* templ = prefab_->GetComponent<CardItem>();
    ASSERT_TRUE(templ->_fadeMaterial);
    ASSERT_TRUE(templ->_fadeMaterial->HasFloat("_progress"));
    // With an empty list the loops over the faded graphics below would pass without checking
    // anything.
    ASSERT_FALSE(templ->_fadeList.empty());
    CardItem* first = Clone();
    CardItem* second = Clone();
    first->Init(MakeCard("1", "2"), 1, nullptr);
    second->Init(MakeCard("3", "3"), 2, nullptr);
    EXPECT_EQ(first->_fadeMaterial, templ->_fadeMaterial) << "copies of the template share its material";
    EXPECT_EQ(first->fadeMaterial(), nullptr);

    // From here game time stands still, so progress can come from unscaled time alone. Both start
    // times are read before the fades begin and before any further frame is stepped.
    engine::Time::SetTimeScale(0.0f);
    const float gameStart = engine::Time::time();
    const float realStart = engine::Time::unscaledTime();
    first->PlayFadeAni();
    second->PlayFadeAni();
    engine::Material* a = first->fadeMaterial();
    engine::Material* b = second->fadeMaterial();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, templ->_fadeMaterial.get());
    EXPECT_NE(a, first->_fadeMaterial.get());
    for (const CardItem* card : {first, second}) {
        // Comparing sizes with the template catches a graphic lost in the copying, which the loop
        // over the copy's own list could not notice.
        ASSERT_EQ(card->_fadeList.size(), templ->_fadeList.size());
        for (const auto& graphic : card->_fadeList) {
            ASSERT_TRUE(graphic.Get());
            EXPECT_EQ(graphic->material(), card->fadeMaterial()) << graphic->gameObject()->name();
        }
    }
    // The card sorts above the row it stands in, the later fade above the earlier one.
    const auto* canvasA = first->GetComponent<engine::Canvas>();
    const auto* canvasB = second->GetComponent<engine::Canvas>();
    ASSERT_TRUE(canvasA && canvasB);
    EXPECT_TRUE(canvasA->overrideSorting());
    // 3 is the sorting order given to the UIMain canvas in SetUp's scene text.
    EXPECT_GT(canvasA->sortingOrder(), 3);
    EXPECT_GT(canvasB->sortingOrder(), canvasA->sortingOrder());

    const float fade = first->fadeTime;
    ASSERT_GT(fade, 0.0f);
    while (engine::Time::unscaledTime() - realStart < 0.5f * fade) engine_->Step();
    // The loop stops on the first frame at or past the halfway point, so the value may lie
    // slightly above one half. With a one-second fade at 60 frames a second it would be at most
    // about 0.517, inside the tolerance.
    EXPECT_NEAR(a->GetFloat("_progress"), 0.5f, 0.02f) << "linear";
    EXPECT_FLOAT_EQ(first->_tempAmount, a->GetFloat("_progress"));
    while (engine::Time::unscaledTime() - realStart < fade + 0.05f) engine_->Step();
    // Exactly 1 although the clock has run past the end: progress stops at its limit and does not
    // overshoot.
    EXPECT_FLOAT_EQ(a->GetFloat("_progress"), 1.0f);
    EXPECT_FLOAT_EQ(b->GetFloat("_progress"), 1.0f);
    EXPECT_EQ(engine::Time::time(), gameStart) << "no game time passed";

    // The template and everything drawn from it are as they were.
    EXPECT_FLOAT_EQ(templ->_fadeMaterial->GetFloat("_progress"), 0.0f);
    for (const auto& graphic : templ->_fadeList) EXPECT_NE(graphic->material(), a);
    EXPECT_FALSE(prefab_->GetComponent<engine::Canvas>()->overrideSorting());
}

}  // namespace

namespace {

// The shine's band runs across the front from the left edge to the right in one sweep, on real
// time, then waits its pause with the band hidden; the next sweep starts again at the left.
TEST_F(CardViewTest, TheShineSweepsAcrossTheCardOnRealTime) {
    CardItem* card = Clone();
    card->Init(MakeCard("2", "2", "Cook1"), 0, nullptr);
    engine::SceneObject* band = card->_uiShiny.Get();
    ASSERT_TRUE(band);
    // Moving the band means moving its anchors, which belong to RectTransform and not to the plain
    // Transform that the object returns.
    auto* rect = dynamic_cast<engine::RectTransform*>(band->transform());
    ASSERT_TRUE(rect);
    engine::Time::SetTimeScale(0.0f);
    const float realStart = engine::Time::unscaledTime();
    // Seconds are counted from realStart, not from the call, so the calls below name points on one
    // timeline: half a sweep, just past its end, then just into the next sweep.
    const auto after = [&](float seconds) {
        while (engine::Time::unscaledTime() - realStart < seconds) engine_->Step();
    };
    card->PlayShiny();
    const float sweep = card->_shinyTime;
    after(0.5f * sweep);
    EXPECT_TRUE(band->activeSelf());
    EXPECT_NEAR(card->_shinyLocation, 0.5f, 0.03f) << "linear";
    // Both x anchors share the sweep's location, so the band stands at that fraction of its
    // parent's width: 0 is the left edge, 0.5 the middle, 1 the right edge.
    EXPECT_FLOAT_EQ(rect->anchorMin().x, card->_shinyLocation);
    EXPECT_FLOAT_EQ(rect->anchorMax().x, card->_shinyLocation);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.0f) << "the band keeps its height";
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 1.0f);
    after(sweep + 0.05f);
    EXPECT_FALSE(band->activeSelf());
    EXPECT_FLOAT_EQ(card->_shinyLocation, 1.0f);
    after(sweep + card->_loopInterval + 0.1f);
    EXPECT_TRUE(band->activeSelf()) << "the next sweep";
    // About 0.1 s into the second sweep the location must be small again; a band merely switched
    // back on where it stopped would still read 1.
    EXPECT_LT(card->_shinyLocation, 0.3f);
}

}  // namespace
