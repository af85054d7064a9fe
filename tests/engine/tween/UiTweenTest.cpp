/*
 * Drives UI tweens through simulated frames and compares the animated properties with
 * hand-computed values, half way and after the end. The second test checks how long a tween lives:
 * a handle reads true while its tween runs and false once it is killed, loses its component or was
 * refused. Time advances only through RunFrames, so the results depend on frame counts, not on the
 * wall clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using UiTweens = EngineFixture;

TEST_F(UiTweens, EachShortcutReachesItsEndValue) {
    auto* canvas = MakeCanvas("UI");
    auto* node = MakeNode("Bar", canvas, {100, 20}, {10, 20});
    auto* image = AddImage(node);
    image->SetFillAmount(0.0f);
    image->SetColor({1, 0, 0, 1});
    auto* group = node->AddComponent<CanvasGroup>();
    auto* labelObject = MakeNode("Label", canvas, {200, 40});
    auto* label = labelObject->AddComponent<Text>();
    auto* rt = RT(node);

    // Linear, so the value half way is the midpoint.
    const float d = 0.5f;
    UiTweenShortcuts::FillAmount(image, 1.0f, d).SetEase(Ease::Linear);
    // The cast picks the Graphic overload of Fade; the next line uses the one for CanvasGroup.
    UiTweenShortcuts::Fade(static_cast<Graphic*>(image), 0.0f, d).SetEase(Ease::Linear);
    UiTweenShortcuts::Fade(group, 0.2f, d).SetEase(Ease::Linear);
    UiTweenShortcuts::AnchorPosX(rt, 110.0f, d).SetEase(Ease::Linear);
    UiTweenShortcuts::SizeDelta(rt, {300, 60}, d).SetEase(Ease::Linear);
    UiTweenShortcuts::Scale(rt, 2.0f, d).SetEase(Ease::Linear);
    UiTweenShortcuts::Typewriter(label, "<b>Hello</b>", d).SetEase(Ease::Linear);
    engine_->RunFrames(15);  // 0.25 s
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4f);
    EXPECT_EQ(glm::vec3(image->color()), glm::vec3(1, 0, 0)) << "a fade leaves the colour";
    // Half way from the group's starting alpha of 1 to 0.2 is 1 - 0.8 / 2 = 0.6.
    EXPECT_NEAR(group->alpha(), 0.6f, 1e-4f);
    EXPECT_NEAR(rt->anchoredPosition().x, 60.0f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 20.0f, 1e-3f) << "one axis moves";
    EXPECT_NEAR(rt->sizeDelta().x, 200.0f, 1e-3f);
    EXPECT_NEAR(rt->localScale().x, 1.5f, 1e-4f);
    // rfind from position 0 is a starts-with test: the opening tag must be whole even while the
    // word is only partly typed.
    EXPECT_EQ(label->text().rfind("<b>", 0), 0u) << label->text();

    // 35 frames in total are about 0.58 s, past the 0.5 s duration, so every tween has ended and
    // Count must be back to 0.
    engine_->RunFrames(20);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.2f);
    EXPECT_NEAR(rt->anchoredPosition().x, 110.0f, 1e-3f);
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(300, 60));
    EXPECT_EQ(rt->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(label->text(), "<b>Hello</b>");
    EXPECT_EQ(Tweens::Count(), 0);

    // No ease is set here, so only the end values are checked.
    UiTweenShortcuts::AnchorPos(rt, {0, 0}, d);
    UiTweenShortcuts::Color(image, {0, 0, 1, 1}, d);
    engine_->RunFrames(40);
    EXPECT_NEAR(glm::length(rt->anchoredPosition()), 0.0f, 1e-3f);
    EXPECT_EQ(image->color(), glm::vec4(0, 0, 1, 1));
}

TEST_F(UiTweens, ATweenDiesWithItsComponentAndANullTargetIsRefused) {
    auto* canvas = MakeCanvas("UI");
    auto* node = MakeNode("Bar", canvas, {100, 20});
    auto* image = AddImage(node);
    auto* group = node->AddComponent<CanvasGroup>();
    // One second is 60 frames and this test runs 9, so no handle can turn false just because its
    // tween finished.
    TweenHandle fill = UiTweenShortcuts::FillAmount(image, 0.0f, 1.0f);
    TweenHandle fade = UiTweenShortcuts::Fade(group, 0.0f, 1.0f);
    TweenHandle move = UiTweenShortcuts::AnchorPosY(RT(node), 50.0f, 1.0f);
    engine_->RunFrames(5);
    ASSERT_TRUE(fill && fade && move);
    // Tweens are keyed by component, not by node: killing the group's single tween leaves those of
    // the image and the transform running.
    EXPECT_EQ(Tweens::KillTarget(Handle<Object>(group)), 1);
    EXPECT_FALSE(fade);
    SceneObject::DestroyImmediate(image);
    engine_->RunFrames(2);
    EXPECT_FALSE(fill);
    // Destroying the image leaves its node alive, so the move goes on until the node itself is
    // destroyed.
    EXPECT_TRUE(move);
    SceneObject::DestroyImmediate(node);
    engine_->RunFrames(2);
    EXPECT_FALSE(move);

    EXPECT_FALSE(UiTweenShortcuts::FillAmount(nullptr, 1.0f, 1.0f));
    EXPECT_FALSE(UiTweenShortcuts::Typewriter(nullptr, "x", 1.0f));
    EXPECT_TRUE(Logged(LogType::Error, "FillAmount tween: no component"));
}

}  // namespace
