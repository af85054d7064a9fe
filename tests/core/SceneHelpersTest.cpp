/*
 * Checks colour conversion, child clearing, text measuring and click binding. Colour text passes
 * through Util::ToColor or CFunc::StrToColor, which differ in where alpha comes from, and
 * ColorToInt goes back to a number. The UI tests build a small canvas, and the binding test sends
 * real taps through the EventSystem, so it covers the touch target as well as the listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CFunc.h"
#include "core/SceneExtension.h"
#include "core/Util.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "support/UiTestSupport.h"

using engine::Handle;
using engine::SceneObject;

namespace {

using Colours = GameFixture;

TEST_F(Colours, HexTextToColour) {
    struct Case {
        const char* text;
        glm::vec4 colour;
    };
    // The last six hex digits are red, green and blue: FF8000 gives 255, 128 and 0, each divided
    // by 255. Shorter text counts from the right, so "1" is blue 1.
    const Case cases[] = {
        {"FF8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"0x00ff7f", {0.0f, 1.0f, 127.0f / 255.0f, 1.0f}},
        {"1", {0.0f, 0.0f, 1.0f / 255.0f, 1.0f}},
        {"80FFFFFF", {1.0f, 1.0f, 1.0f, 1.0f}},  // bits above blue-green-red are not colour
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::ToColor(c.text), c.colour) << c.text;
        // StrToColor takes alpha from its argument, while ToColor gives 1.
        EXPECT_EQ(CFunc::StrToColor(c.text, 0.25f), glm::vec4(glm::vec3(c.colour), 0.25f)) << c.text;
    }
    // Empty text gives black like the bad inputs below, but without an error.
    EXPECT_EQ(Util::ToColor(""), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);

    // A sign or space, a letter past F, a prefix without digits, and nine digits, which no longer
    // fit in 32 bits.
    for (const char* bad : {"#FF8000", "GG0000", "0x", "FF 800", "123456789"}) {
        logs_.clear();
        EXPECT_EQ(Util::ToColor(bad), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << bad;
        EXPECT_EQ(CFunc::StrToColor(bad, 0.5f), glm::vec4(0.0f, 0.0f, 0.0f, 0.5f)) << bad;
        // One error from each of the two conversions.
        EXPECT_EQ(CountLogs(engine::LogType::Error), 2) << bad;
    }
}

TEST(ColourNumbers, ColorToIntDropsAlpha) {
    EXPECT_EQ(Util::ColorToInt(glm::u8vec4(0xFF, 0x80, 0x00, 0x12)), 0xFF8000);
    EXPECT_EQ(Util::ColorToInt(glm::u8vec4(0x01, 0x02, 0x03, 0xFF)), 0x010203);
    EXPECT_EQ(Util::ColorToInt(glm::vec4(1.0f, 0.5f, 0.0f, 0.3f)), 0xFF8000);  // 127.5 rounds to even 128
    // Channels are clamped before packing: 2.0 becomes 255, -1.0 becomes 0, and 1/255 survives as
    // 1.
    EXPECT_EQ(Util::ColorToInt(glm::vec4(2.0f, -1.0f, 1.0f / 255.0f, 1.0f)), 0xFF0001);
    EXPECT_EQ(Util::ColorToInt(Util::ToColor("3FA9C7")), 0x3FA9C7);
}

using SceneHelpers = GameFixture;

TEST_F(SceneHelpers, ClearChildObejctDestroysEveryChildAtOnce) {
    SceneObject* list = SceneObject::Create("List");
    // Handles, since the children are destroyed below and plain pointers to them could not be
    // checked afterwards.
    std::vector<Handle<SceneObject>> children;
    for (const char* name : {"a", "b", "c"}) children.emplace_back(SceneObject::Create(name, list));
    SceneObject::Create("grandchild", children[1].Get());

    CFunc::ClearChildObejct(list);
    EXPECT_EQ(list->childCount(), 0);
    for (auto& child : children) EXPECT_FALSE(child);  // gone before the frame ends
    CFunc::ClearChildObejct(nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(SceneHelpers, WidthOfTextUsesTheLabelsSettings) {
    SceneObject* canvas = uitest::MakeCanvas("UIMain");
    auto* label = uitest::MakeNode("Name", canvas, {50, 30})->AddComponent<engine::Text>();
    label->SetFontSize(40);
    // Narrow characters advance half the font size, wide ones the whole; no wrapping.
    EXPECT_FLOAT_EQ(CFunc::WidthOfText(label, "Steak 12"), 8 * 20.0f);
    EXPECT_FLOAT_EQ(CFunc::WidthOfText(label, "牛排"), 2 * 40.0f);
    EXPECT_FLOAT_EQ(CFunc::WidthOfText(label, ""), 0.0f);
    EXPECT_FLOAT_EQ(CFunc::WidthOfText(nullptr, "x"), 0.0f);
    // The one error is from the null label; empty text is a valid width of 0.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
    EXPECT_FALSE(CFunc::IsIphoneXAbove());
}

TEST_F(SceneHelpers, BindEventMakesAnyObjectClickable) {
    SceneObject* canvas = uitest::MakeCanvas("UIMain");
    // The centres lie 600 apart and each node is 200 wide, so a tap on one cannot land on the
    // other.
    SceneObject* bare = uitest::MakeNode("Coupon", canvas, {200, 200}, {-300, 0});
    SceneObject* pictured = uitest::MakeNode("Shop", canvas, {200, 200}, {300, 0});
    auto* image = uitest::AddImage(pictured);

    int couponClicks = 0, shopClicks = 0;
    engine::Button* couponButton = SceneExtension::BindEvent(bare, [&] { ++couponClicks; });
    ASSERT_NE(couponButton, nullptr);
    EXPECT_NE(bare->GetComponent<engine::Graphic>(), nullptr);  // a bare target to catch touches
    SceneExtension::BindEvent(pictured->transform(), [&] { ++shopClicks; });
    EXPECT_EQ(pictured->GetComponent<engine::Graphic>(), image);  // its image is enough
    // A second graphic would show that BindEvent had added a target without need.
    EXPECT_EQ(pictured->GetComponents<engine::Graphic>().size(), 1u);

    auto* es = engine::EventSystem::current();
    std::string why;
    ASSERT_TRUE(es->TapNode(bare, &why)) << why;
    ASSERT_TRUE(es->TapNode(pictured, &why)) << why;
    EXPECT_EQ(couponClicks, 1);
    EXPECT_EQ(shopClicks, 1);

    // Binding again adds a listener to the same button.
    EXPECT_EQ(SceneExtension::BindEvent(bare, [&] { couponClicks += 10; }), couponButton);
    EXPECT_EQ(bare->GetComponents<engine::Button>().size(), 1u);
    es->TapNode(bare);
    // Both listeners run on one tap: 1 from before, plus 1, plus 10.
    EXPECT_EQ(couponClicks, 12);

    EXPECT_NE(SceneExtension::BindEvent(bare, nullptr), nullptr);  // no action: nothing to run
    es->TapNode(bare);
    // Another 11 from the same two listeners; the null action adds nothing and must not throw when
    // the button is clicked.
    EXPECT_EQ(couponClicks, 23);
    EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);
}

TEST_F(SceneHelpers, BindEventWithoutAButtonOrObjectLogs) {
    // The casts choose the overload, since a bare nullptr would fit several. Each one has to give
    // null and log an error instead of using the pointer.
    EXPECT_EQ(SceneExtension::BindEvent(static_cast<engine::Button*>(nullptr), [] {}), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "BindEvent button is null"));
    EXPECT_EQ(SceneExtension::BindEvent(static_cast<SceneObject*>(nullptr), [] {}), nullptr);
    EXPECT_EQ(SceneExtension::BindEvent(static_cast<engine::Transform*>(nullptr), [] {}), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 3);
}

}  // namespace
