// Underlined text buttons over frames: one underline texture per laid-out line, placed by the
// text's alignment, rebuilt on a new character count, dimmed while pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/UnderLineBtn.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"

namespace {

// Make() builds a text object with an underline button, and the other helpers look up what the
// button generated. Each call to Make() points the text member at the newest object, so it belongs
// to the link returned last.
class UnderLineBtnTest : public GameFixture {
protected:
    UnderLineBtn* Make(const std::string& content, int fontSize, engine::TextAnchor alignment) {
        engine::SceneObject* object = engine::SceneObject::Create("Link");
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(glm::vec2(400.0f, 100.0f));
        text = object->AddComponent<engine::Text>();
        text->SetFontSize(fontSize);
        text->SetAlignment(alignment);
        text->SetColor(glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
        // Added after the Text has its size, alignment and colour, so those are in place before
        // the button component exists. SetTextString() then also marks the underline as not yet
        // built; it appears once frames run.
        auto* link = object->AddComponent<UnderLineBtn>();
        link->SetTextString(content);
        return link;
    }
    // Finds the underline child by name, where i counts text lines from 0. Returns null when there
    // is no such child.
    engine::RectTransform* Line(const UnderLineBtn* link, int i) const {
        engine::Transform* o = link->transform()->Find("underline" + std::to_string(i));
        return o ? o->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    }
    // Returns null for a missing line, a null line and a line without a sprite, so that a test can
    // check for the absence of a texture. The pointer is borrowed from the sprite.
    static engine::Texture2D* Texture(const UnderLineBtn* link, std::size_t i) {
        if (i >= link->_lines.size() || !link->_lines[i]) return nullptr;
        const auto& sprite = link->_lines[i]->overrideSprite();
        return sprite ? sprite->texture().get() : nullptr;
    }

    engine::Text* text = nullptr;
};

// The thickness is a tenth of the font size, rounded down, but at least 1: size 9 gives 1 instead
// of 0, 19 still gives 1, and 36 gives 3. The texture is exactly as many pixels high.
TEST_F(UnderLineBtnTest, ThicknessFollowsTheFontSize) {
    struct Case {
        int fontSize;
        float height;
    };
    for (const Case c : {Case{9, 1}, Case{10, 1}, Case{19, 1}, Case{20, 2}, Case{36, 3}}) {
        SCOPED_TRACE(c.fontSize);
        UnderLineBtn* link = Make("Privacy policy", c.fontSize, engine::TextAnchor::UpperLeft);
        engine_->RunFrames(2);
        const auto props = link->GetUnderlinePropertys();
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(props[0]._height, c.height);
        EXPECT_EQ(props[0]._color, text->color());
        ASSERT_NE(Texture(link, 0), nullptr);
        EXPECT_EQ(Texture(link, 0)->height(), int(c.height));
    }
}

TEST_F(UnderLineBtnTest, ATwoLineNameGetsAnUnderlinePerLine) {
    UnderLineBtn* link = Make("Hello\nWorld", 20, engine::TextAnchor::UpperLeft);
    // A handle turns false once its object is destroyed, which a raw pointer could not show.
    const engine::Handle<engine::SceneObject> stray(engine::SceneObject::Create("Stray", link->gameObject()));
    engine_->RunFrames(2);
    EXPECT_FALSE(stray) << "any other child goes at the first build";
    ASSERT_EQ(link->_lines.size(), 2u);
    const engine::Text::Layout layout = text->GenerateLayout();
    ASSERT_EQ(layout.lineCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        engine::RectTransform* line = Line(link, i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->pivot(), glm::vec2(0.0f, 1.0f));
        const engine::Text::Line& l = layout.lines[i];
        const glm::vec2 cursor = layout.characters[l.startCharIdx].cursorPos;
        // With the pivot at its upper left corner, the underline starts at the cursor of the
        // line's first character and hangs one line height below it.
        EXPECT_EQ(line->anchoredPosition(), glm::vec2(cursor.x, cursor.y - l.height));
        EXPECT_EQ(line->sizeDelta().y, 2.0f);
    }
    // "World" runs from its first character to the start of its last: four advances of 10.
    EXPECT_EQ(Texture(link, 1)->width(), 40);
    EXPECT_EQ(Line(link, 1)->sizeDelta().x, 40.0f);
    // The texture stores 8-bit channels, so the expected colour goes through the same rounding
    // before the comparison.
    for (const glm::vec4& p : Texture(link, 1)->uploadedPixels())
        EXPECT_EQ(p, engine::Texture2D::Quantise(text->color()));
}

// The pivot follows the anchor, with y = 1 at the top. The pivot also decides which x the
// underline needs: its left edge, its centre or its right edge.
TEST_F(UnderLineBtnTest, AlignmentPlacesAndPivotsTheUnderline) {
    struct Case {
        engine::TextAnchor alignment;
        glm::vec2 pivot;
    };
    for (const Case c :
         {Case{engine::TextAnchor::MiddleCenter, {0.5f, 0.5f}}, Case{engine::TextAnchor::LowerRight, {1.0f, 0.0f}},
          Case{engine::TextAnchor::UpperCenter, {0.5f, 1.0f}}, Case{engine::TextAnchor::MiddleLeft, {0.0f, 0.5f}}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        UnderLineBtn* link = Make("Terms", 20, c.alignment);
        engine_->RunFrames(2);
        engine::RectTransform* line = Line(link, 0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->pivot(), c.pivot);
        EXPECT_EQ(UnderLineBtn::GetTextAnchorPivot(c.alignment), c.pivot);
        const engine::Text::Layout layout = text->GenerateLayout();
        const float start = layout.characters[0].cursorPos.x;
        const float width = UnderLineBtn::GetWidth(0, layout.characters);
        EXPECT_EQ(width, 40.0f);
        // The anchors are numbered in rows of three, so the remainder gives the column: 0 left, 1
        // centre, 2 right. A centred underline sits at 0, a right-aligned one at the end of the
        // text, here start + 40.
        const int column = static_cast<int>(c.alignment) % 3;
        const float x = column == 1 ? 0.0f : (column == 2 ? start + width : start);
        EXPECT_EQ(line->anchoredPosition().x, x);
    }
}

// Swapping "Terms" for "Rules" keeps 5 characters and thus the same texture. "Rule book" has 9, so
// it is rebuilt with a width of 8 advances of 10, which is 80.
TEST_F(UnderLineBtnTest, OnlyANewCharacterCountRebuilds) {
    UnderLineBtn* link = Make("Terms", 20, engine::TextAnchor::UpperLeft);
    engine_->RunFrames(2);
    engine::Texture2D* first = Texture(link, 0);
    ASSERT_NE(first, nullptr);
    text->SetText("Rules");
    engine_->RunFrames(2);
    EXPECT_EQ(Texture(link, 0), first) << "the same count keeps the underline";
    text->SetText("Rule book");
    engine_->RunFrames(1);
    EXPECT_NE(Texture(link, 0), first);
    EXPECT_EQ(Texture(link, 0)->width(), 80);
    link->SetTextString("Help");
    // SetTextString() only clears the flag; the rebuild itself happens in the next frame and sets
    // it again.
    EXPECT_FALSE(link->_isInitUnderline);
    engine_->RunFrames(1);
    EXPECT_TRUE(link->_isInitUnderline);
    EXPECT_EQ(text->text(), "Help");
    EXPECT_EQ(Texture(link, 0)->width(), 30);
}

TEST_F(UnderLineBtnTest, PressingDimsAndAHundredPressesLeaveTheAlphaAlone) {
    UnderLineBtn* link = Make("Terms", 20, engine::TextAnchor::UpperLeft);
    engine_->RunFrames(2);
    engine::Texture2D* texture = Texture(link, 0);
    ASSERT_NE(texture, nullptr);
    engine::PointerEventData pointer;
    link->OnPointerDown(pointer);
    // 0.7 * 255 is 178.5, which 8 bits cannot hold, hence the tolerance of one step. The release
    // has to restore the full alpha exactly.
    EXPECT_NEAR(texture->uploadedPixels()[0].a, 0.7f, 1.0f / 255.0f);
    link->OnPointerUp(pointer);
    EXPECT_EQ(texture->uploadedPixels()[0].a, 1.0f);
    // Mended: dividing the stored 8-bit alpha by 0.7 on release used to drift it.
    text->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    // "Links" is as long as "Terms", so setting the text alone would keep the old underline.
    // SetTextString() forces the rebuild that picks up the new colour, and the texture has to be
    // fetched again afterwards.
    link->SetTextString("Links");
    engine_->RunFrames(1);
    texture = Texture(link, 0);
    // One press could hide a small rounding error; a hundred would let it add up. An alpha of 0.5
    // does not fit 8 bits exactly either, so the pixel is compared with its quantised value.
    for (int press = 0; press < 100; ++press) {
        link->OnPointerDown(pointer);
        link->OnPointerUp(pointer);
    }
    EXPECT_EQ(texture->uploadedPixels()[0], engine::Texture2D::Quantise(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f)));
}

TEST_F(UnderLineBtnTest, AClickRunsTheCallbackWhenThereIsOne) {
    UnderLineBtn* link = Make("Terms", 20, engine::TextAnchor::UpperLeft);
    engine_->RunFrames(1);
    // Make() adds no Button itself, so one has to come with the link.
    auto* button = link->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick().Invoke(button);
    EXPECT_EQ(CountLogs(engine::LogType::Exception), 0) << "no callback: nothing";
    int clicks = 0;
    // The counter is captured by reference and has to outlive the last click.
    link->SetClickEvent([&] { ++clicks; });
    button->onClick().Invoke(button);
    EXPECT_EQ(clicks, 1);
}

// The width runs to the start of the last character, so a single character has none. The line
// object still exists, and pressing it has to cope with the missing texture without logging an
// error.
TEST_F(UnderLineBtnTest, ALineTooShortForAPixelGetsNoTexture) {
    UnderLineBtn* link = Make("A", 20, engine::TextAnchor::UpperLeft);
    engine_->RunFrames(2);
    ASSERT_EQ(link->_lines.size(), 1u);
    EXPECT_NE(Line(link, 0), nullptr);
    EXPECT_EQ(Texture(link, 0), nullptr) << "one character: a length of 0";
    engine::PointerEventData pointer;
    link->OnPointerDown(pointer);
    link->OnPointerUp(pointer);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
