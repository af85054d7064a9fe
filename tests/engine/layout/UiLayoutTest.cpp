/*
 * Checks layout results as plain numbers on a running engine. Each test builds a small tree under
 * a canvas and sets layout properties; a frame or a forced rebuild then applies them, and
 * positions and sizes are read back from the rect transforms. In the layout group tests a position
 * is that of an item's centre, measured from the parent's upper-left corner with y upwards, so
 * items further down have a more negative y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/layout/ContentSizeFitter.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/HorizontalLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/LayoutSystem.h"
#include "engine/layout/VerticalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using UiLayout = EngineFixture;

// The result keeps the order of sizes, which is also the order in which the groups lay the
// children out, so index i in a test is the i-th item from the top or left.
std::vector<SceneObject*> AddChildren(SceneObject* parent, const std::vector<glm::vec2>& sizes) {
    std::vector<SceneObject*> out;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        out.push_back(MakeNode("Item" + std::to_string(i), parent, sizes[i]));
    return out;
}

TEST_F(UiLayout, VerticalListWithPaddingAndSpacing) {
    auto* canvas = MakeCanvas("UI");
    auto* list = MakeNode("List", canvas, {400, 1000});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 10, 20, 5});
    group->SetSpacing(15);
    group->SetChildControlWidth(true);
    group->SetChildForceExpandWidth(true);
    group->SetChildForceExpandHeight(false);
    auto items = AddChildren(list, {{50, 100}, {50, 50}, {50, 80}});
    engine_->Step();

    // Tops at 20, 135, 200 from the list's top; widths fill the padded width.
    const float expectY[] = {-70, -160, -240};
    // Each y is minus the item's top minus half its height: 135 + 50 / 2 = 160 for the second
    // item. The width is 400 - 10 - 10 = 380, so the centre lies at 10 + 190 = 200.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(RT(items[i])->anchoredPosition().y, expectY[i], 1e-3f) << i;
        EXPECT_NEAR(RT(items[i])->anchoredPosition().x, 200, 1e-3f) << i;
        EXPECT_NEAR(RT(items[i])->rect().width, 380, 1e-3f) << i;
        EXPECT_TRUE(group->tracker().IsDriven(RT(items[i]), DrivenTransformProperties::AnchoredPositionY));
    }
    EXPECT_NEAR(group->preferredHeight(), 20 + 5 + 230 + 2 * 15, 1e-3f);

    // Switching an item off closes the gap on the next frame, without any call.
    items[1]->SetActive(false);
    engine_->Step();
    // The third item now follows the first: its top is 20 + 100 + 15 = 135 and its centre 40
    // lower.
    EXPECT_NEAR(RT(items[2])->anchoredPosition().y, -(135 + 40), 1e-3f);
    // An item that asks to be ignored keeps its place and the others close up.
    items[1]->SetActive(true);
    items[0]->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    engine_->Step();
    EXPECT_NEAR(RT(items[1])->anchoredPosition().y, -(20 + 25), 1e-3f);

    // Idle frames don't lay out again.
    const int passes = LayoutSystem::Get()->passCount();
    // The count is read after the last change has been laid out, so a rise during these frames
    // would be needless work.
    engine_->RunFrames(3);
    EXPECT_EQ(LayoutSystem::Get()->passCount(), passes);
}

TEST_F(UiLayout, ATextThatGrowsPushesItsNeighbours) {
    auto* canvas = MakeCanvas("UI");
    auto* column = MakeNode("Dialog", canvas, {300, 800});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    group->SetChildControlHeight(true);
    group->SetChildControlWidth(true);
    group->SetChildForceExpandHeight(false);
    auto* title = MakeNode("Title", column, {300, 10});
    auto* text = title->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("one line");
    auto* button = MakeNode("Button", column, {300, 10});
    button->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    engine_->Step();
    EXPECT_NEAR(RT(button)->anchoredPosition().y, -23 - 25, 1e-3f);
    // 60 characters at 10 units wrap into two lines of the 300-unit width.
    text->SetText(std::string(29, 'a') + " " + std::string(29, 'b'));
    engine_->Step();
    // Each word is 29 letters or 290 units wide, so it fits a line alone, while both together need
    // 590 and break at the space: 2 x 23 = 46.
    EXPECT_NEAR(RT(title)->rect().height, 46, 1e-3f);
    EXPECT_NEAR(RT(button)->anchoredPosition().y, -46 - 25, 1e-3f);
}

TEST_F(UiLayout, GridWithFixedColumnCount) {
    auto* canvas = MakeCanvas("UI");
    auto* gridGo = MakeNode("Grid", canvas, {500, 800});
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 120});
    grid->SetSpacing({10, 20});
    grid->SetPadding({5, 0, 7, 0});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    std::vector<SceneObject*> cells = AddChildren(gridGo, std::vector<glm::vec2>(7, glm::vec2(10, 10)));
    LayoutSystem::ForceRebuild(RT(gridGo));

    // Relative to the grid's upper-left corner (the grid's rect starts at -250, 400).
    for (int i = 0; i < 7; ++i) {
        const int col = i % 3, row = i / 3;
        const glm::vec2 a = RT(cells[i])->anchoredPosition();
        // The stride is cell plus spacing, 110 across and 140 down. Cell 4 is in column 1, row 1:
        // x = 5 + 110 + 50 = 165 and y = -(7 + 140) - 60 = -207. The children's own 10 x 10 size
        // is overridden.
        EXPECT_NEAR(a.x, 5 + 110 * col + 50, 1e-3f) << i;
        EXPECT_NEAR(a.y, -(7 + 140 * row) - 60, 1e-3f) << i;
        EXPECT_NEAR(RT(cells[i])->rect().width, 100, 1e-3f);
    }
    // Seven cells in three columns need three rows; the gap counted after the last row is taken
    // off again, giving 407.
    EXPECT_NEAR(grid->preferredHeight(), 7 + 140 * 3 - 20, 1e-3f);
    grid->SetConstraintCount(0);
    EXPECT_TRUE(Logged(LogType::Warning, "raised to 1"));
}

TEST_F(UiLayout, SizeFitterWrapsAHorizontalRow) {
    auto* canvas = MakeCanvas("UI");
    auto* row = MakeNode("Cards", canvas, {10, 200});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->SetSpacing(10);
    group->SetChildForceExpandWidth(false);
    auto* fitter = row->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto cards = AddChildren(row, {{100, 150}, {100, 150}, {100, 150}});
    engine_->Step();
    // Three cards of 100 and two gaps of 10; the row's first width of 10 is overwritten.
    EXPECT_NEAR(RT(row)->rect().width, 320, 1e-3f);
    EXPECT_NEAR(RT(cards[2])->anchoredPosition().x, 220 + 50, 1e-3f);
    // Disabled, the row keeps its size while cards move on their own.
    fitter->SetEnabled(false);
    group->SetEnabled(false);
    MakeNode("Extra", row, {100, 150});
    engine_->Step();
    EXPECT_NEAR(RT(row)->rect().width, 320, 1e-3f);
    fitter->SetEnabled(true);
    group->SetEnabled(true);
    engine_->Step();
    // Enabling both again picks up the card added meanwhile: 4 x 100 + 3 x 10 = 430.
    EXPECT_NEAR(RT(row)->rect().width, 430, 1e-3f);
}

TEST_F(UiLayout, ImageNativeSizeFromTheSpriteLookup) {
    // The lookup is static and would outlive this test, so the test's last line clears it for
    // those that follow.
    Image::SetSpriteSizeLookup([](const std::string& sprite) -> std::optional<glm::vec2> {
        if (sprite == "CardIcon/Item/chair") return glm::vec2(128, 96);
        return std::nullopt;
    });
    auto* canvas = MakeCanvas("UI");
    auto* go = MakeFullScreen("Icon", canvas);
    auto* image = AddImage(go);
    image->SetSprite("CardIcon/Item/chair");
    image->SetNativeSize();
    EXPECT_NEAR(RT(go)->rect().width, 128, 1e-3f) << "stretch anchors collapse to a point first";
    EXPECT_NEAR(RT(go)->rect().height, 96, 1e-3f);
    EXPECT_NEAR(image->preferredWidth(), 128, 1e-3f);
    image->SetSprite("missing");
    image->SetNativeSize();
    EXPECT_TRUE(Logged(LogType::Warning, "no size known for sprite \"missing\""));
    EXPECT_NEAR(RT(go)->rect().width, 128, 1e-3f);
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    // NaN is refused, not clamped, so the 1.0 left by the clamped 1.5 stays.
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(Logged(LogType::Error, "fillAmount"));
    Image::SetSpriteSizeLookup(nullptr);
}

TEST_F(UiLayout, TextSizeEstimate) {
    auto* canvas = MakeCanvas("UI");
    auto* go = MakeNode("Label", canvas, {50, 100});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("Hello");
    // At font size 40 a Latin letter counts half the size, 5 x 20 = 100, while each CJK character
    // below counts the full 40.
    EXPECT_NEAR(text->preferredWidth(), 100, 1e-3f);
    text->SetText("\xE4\xBD\xA0\xE5\xA5\xBD");  // two CJK characters
    EXPECT_NEAR(text->preferredWidth(), 80, 1e-3f);
    text->SetText("<color=#FF0000>Hi</color> <b>!</b>");
    // Tags take no width: what remains is "Hi !", four characters of 20.
    EXPECT_NEAR(text->preferredWidth(), 80, 1e-3f);
    text->SetSupportRichText(false);
    EXPECT_GT(text->preferredWidth(), 80.0f);
    text->SetSupportRichText(true);

    // Wrapped at the rect width: "aaaa" + "bbbb" at 10 units a character in 50 units.
    text->SetFontSize(20);
    text->SetText("aaaa bbbb");
    EXPECT_NEAR(text->preferredWidth(), 90, 1e-3f);
    EXPECT_NEAR(text->preferredHeight(), 2 * 23, 1e-3f);
    text->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    EXPECT_NEAR(text->preferredHeight(), 23, 1e-3f);
    // Ten letters need 100 units in a rect of 50, so the word fills two lines once wrapping is on
    // again.
    text->SetText("abcdefghij");  // one word too wide for the rect breaks inside itself
    text->SetHorizontalOverflow(Text::HorizontalWrapMode::Wrap);
    EXPECT_NEAR(text->preferredHeight(), 2 * 23, 1e-3f);
    text->SetText("");
    EXPECT_EQ(text->preferredHeight(), 0.0f);

    // Cursor positions: each line starts at the left edge, one line height lower.
    RT(go)->SetSizeDelta({200, 100});
    text->SetText("ab\ncd");
    const Text::Layout layout = text->GenerateLayout();
    ASSERT_EQ(layout.lineCount(), 2);
    // The line break itself holds index 2, so the second line begins with index 3.
    EXPECT_EQ(layout.lines[1].startCharIdx, 3);
    // The rect is 200 x 100 about its centre, so its left edge is x = -100 and its top y = 50.
    EXPECT_NEAR(layout.characters[3].cursorPos.x, -100, 1e-3f);
    EXPECT_NEAR(layout.characters[3].cursorPos.y, 50 - 23, 1e-3f);
    EXPECT_NEAR(layout.characters[1].cursorPos.x, -90, 1e-3f);
    text->SetFontSize(-1);
    EXPECT_TRUE(Logged(LogType::Error, "negative size"));
}

}  // namespace
