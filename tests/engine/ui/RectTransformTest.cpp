/*
 * Pins down the arithmetic of rect layout: how anchors, pivot, size and offset give a node its
 * rect and position, how canvas scale turns UI units into screen pixels, and how a screen point
 * maps back into a rect. The tests build a small tree under a canvas, change a value and read the
 * result straight away, with no frame run in between, so layout has to be up to date on reading.
 * They share the static Screen state and count on a starting size of 1080 x 1920 unless they set
 * another.
 */
#include <gtest/gtest.h>

#include "engine/object/SceneObject.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;
using namespace uitest;

namespace {

using RectLayout = EngineFixture;

// Uses EXPECT rather than ASSERT, so one wrong rect reports all its bad fields together, with the
// label that tells which table row or step it came from.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    // Measured from the node's own pivot, so x is -pivot.x * width and y is -pivot.y * height. The
    // top bar is 400 + 0 wide and 80 high with pivot (0.5, 1), which gives (-200, -80).
    Rect expectRect;
    // Pivot position relative to the parent's pivot: the point at the pivot's fraction between the
    // anchors, plus the offset. For the middle column the anchors span x -100 to 100, pivot 0
    // picks -100, and the offset 5 makes it -95.
    glm::vec2 expectLocal;
};

// Parent: 400 x 300 with its pivot in the middle, so its rect runs from (-200, -150).
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
    {"lower-left pin", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {-190, -130}},
    {"upper-right pin", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {-100, -50, 100, 50}, {190, 130}},
    {"full stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -130, 380, 260}, {0, 0}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, -10}, {-200, -80, 400, 80}, {0, 140}},
    {"middle column, pivot lower-left", {0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {5, 0}, {0, 0, 200, 300}, {-95, -150}},
};

TEST_F(RectLayout, RectFromAnchorsPivotAndSize) {
    auto* canvas = MakeCanvas("UI");
    auto* parent = MakeNode("Parent", canvas, {400, 300});
    for (const RectCase& c : kCases) {
        auto* go = SceneObject::Create(c.name, parent);
        RectTransform* rt = RT(go);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        ExpectRect(rt->rect(), c.expectRect.x, c.expectRect.y, c.expectRect.width, c.expectRect.height, c.name);
        EXPECT_NEAR(rt->localPosition().x, c.expectLocal.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt->localPosition().y, c.expectLocal.y, 1e-3f) << c.name;
        // The offset must read back as it was set, whatever the anchors, although the local
        // position counts from a different origin.
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchored.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchored.y, 1e-3f) << c.name;
    }
}

TEST_F(RectLayout, WorldCornersAreScreenPixelsOnAnOverlayCanvas) {
    // Default screen 1080 x 1920, reference 540 x 960: the canvas is scaled by 2.
    auto* canvas = MakeCanvas("UI", {540, 960});
    // The rect stays in UI units around the centred pivot; the factor of 2 shows only in the world
    // corners below.
    ExpectRect(RT(canvas)->rect(), -270, -480, 540, 960, "canvas");
    auto* box = SceneObject::Create("Box", canvas);
    RectTransform* rt = RT(box);
    // Anchors and pivot are both at the lower left, so the offset counts from the screen's
    // lower-left corner and the corners can be worked out by plain scaling.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({100, 50});
    rt->SetAnchoredPosition({10, 20});
    const auto c = rt->GetWorldCorners();
    // Corner 0 is the lower left: (10, 20) * 2 = (20, 40).
    EXPECT_NEAR(c[0].x, 20, 1e-3f);
    EXPECT_NEAR(c[0].y, 40, 1e-3f);
    // Corner 2 is the upper right: (10 + 100, 20 + 50) * 2 = (220, 140).
    EXPECT_NEAR(c[2].x, 220, 1e-3f);
    EXPECT_NEAR(c[2].y, 140, 1e-3f);
}

TEST_F(RectLayout, ChildrenKeepTheirAnchoredPositionWhenTheParentChanges) {
    auto* canvas = MakeCanvas("UI");
    auto* parent = MakeNode("Parent", canvas, {400, 300});
    auto* fill = MakeFullScreen("Fill", parent);
    auto* corner = SceneObject::Create("Corner", parent);
    RT(corner)->SetAnchors({1, 1}, {1, 1});
    RT(corner)->SetSizeDelta({20, 20});
    RT(corner)->SetAnchoredPosition({-5, -5});

    // The parent grows around its centred pivot, so its upper-right corner moves from (200, 150)
    // to (300, 250). The pinned child keeps its offset of -5 and lands at (295, 245).
    RT(parent)->SetSizeDelta({600, 500});
    ExpectRect(RT(fill)->rect(), -300, -250, 600, 500, "stretched child follows");
    EXPECT_NEAR(RT(corner)->localPosition().x, 295, 1e-3f);
    EXPECT_NEAR(RT(corner)->localPosition().y, 245, 1e-3f);
    EXPECT_NEAR(RT(corner)->anchoredPosition().x, -5, 1e-3f);

    // The screen changes the root canvas, and the tree follows on next use.
    Screen::SetResolution(720, 1280);
    // This canvas has a scale of 1 here, so its units equal pixels.
    ExpectRect(RT(canvas)->rect(), -360, -640, 720, 1280, "canvas follows the screen");
    // The parent has a fixed size, so the screen change stops there and the stretched child keeps
    // its 600.
    EXPECT_NEAR(RT(fill)->rect().width, 600, 1e-3f);
}

TEST_F(RectLayout, PlainTransformWritesShowInTheAnchoredPosition) {
    auto* canvas = MakeCanvas("UI");
    auto* panel = SceneObject::Create("Top", canvas);
    RectTransform* rt = RT(panel);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -100});
    // A screen moving its panel down by an inset through the plain transform.
    const glm::vec3 lp = rt->localPosition();
    // The anchors stay, so the offset has to be worked out again from the new local position. On
    // the 1920 high canvas the top anchor is at y 960: the panel goes from 860 to 780, and 780 -
    // 960 = -180.
    rt->SetLocalPosition({lp.x, lp.y - 80, 0});
    EXPECT_NEAR(rt->anchoredPosition().y, -180, 1e-3f);
}

TEST_F(RectLayout, EdgeInsetsAndSizeWithAnchors) {
    auto* canvas = MakeCanvas("UI");
    auto* parent = MakeNode("Parent", canvas, {400, 300});
    auto* go = SceneObject::Create("Child", parent);
    RectTransform* rt = RT(go);
    // A call settles one axis and must leave the other alone; the Left call below would fail the
    // vertical checks if it touched what Top set.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 100);
    // Child spans x 20..120 and y 10..60 from the parent's upper-left corner.
    const auto c = rt->GetWorldCorners();
    const auto p = RT(parent)->GetWorldCorners();
    // Corner 1 is the upper left. Comparing differences between corners takes the parent's own
    // place on the screen out of the sum.
    EXPECT_NEAR(c[1].x - p[1].x, 20, 1e-3f);
    EXPECT_NEAR(p[1].y - c[1].y, 10, 1e-3f);
    EXPECT_NEAR(c[2].x - c[1].x, 100, 1e-3f);
    EXPECT_NEAR(c[1].y - c[0].y, 50, 1e-3f);

    auto* bar = MakeFullScreen("Bar", parent);
    // The stretched anchors are kept, so the size is reached through the size delta: 40 wanted -
    // 300 of parent height = -260.
    RT(bar)->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
    EXPECT_NEAR(RT(bar)->rect().height, 40, 1e-3f);
    EXPECT_NEAR(RT(bar)->sizeDelta().y, -260, 1e-3f);
}

struct ScalerCase {
    int width, height;
    float match;
    // At match 0 this is the width ratio, at 1 the height ratio, and in between a geometric blend.
    // For 1200 x 1920 against 1080 x 1920 the ratios are 1.111111 and 1, so 0.5 gives their
    // geometric mean, 1.054093, not the average 1.055556.
    float expected;
};

TEST_F(RectLayout, ScaleWithScreenSizeTable) {
    const ScalerCase cases[] = {
        {1080, 1920, 0.0f, 1.0f},      {1080, 1920, 0.5f, 1.0f},      {1080, 1920, 1.0f, 1.0f},
        {720, 1280, 0.0f, 0.666667f},  {720, 1280, 0.5f, 0.666667f},  {720, 1280, 1.0f, 0.666667f},
        {1440, 2560, 0.0f, 1.333333f}, {1440, 2560, 0.5f, 1.333333f}, {1440, 2560, 1.0f, 1.333333f},
        {1200, 1920, 0.0f, 1.111111f}, {1200, 1920, 0.5f, 1.054093f}, {1200, 1920, 1.0f, 1.0f},
    };
    auto* canvas = MakeCanvas("UI", {1080, 1920});
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const ScalerCase& c : cases) {
        Screen::SetResolution(c.width, c.height);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->scaleFactor(), c.expected, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
        // The root canvas is the screen in UI units.
        const Rect r = RT(canvas)->rect();
        // The tolerance is wider because the table's factors are rounded: 1920 * 1.333333 is
        // 2559.99936, not 2560.
        EXPECT_NEAR(r.width * c.expected, static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(r.height * c.expected, static_cast<float>(c.height), 1e-2f);
    }
    // A tall phone matched on width is taller in UI units: 1080 x 2340.
    Screen::SetResolution(1080, 2340);
    // On width the ratio is 1080 / 1080 = 1, so the extra screen height turns into extra units
    // instead of a larger scale.
    scaler->SetMatchWidthOrHeight(0.0f);
    ExpectRect(RT(canvas)->rect(), -540, -1170, 1080, 2340, "tall phone");
    // A disabled scaler leaves the canvas at its own factor.
    scaler->SetEnabled(false);
    Screen::SetResolution(2160, 3840);
    // The factor was 1 when the scaler was switched off. A live scaler would go to 2 here and keep
    // the width at 1080.
    EXPECT_NEAR(RT(canvas)->rect().width, 2160, 1e-3f);
}

TEST_F(RectLayout, ScreenToLocalAndWorldToScreen) {
    Screen::SetResolution(540, 960);
    auto* canvas = MakeCanvas("UI", {1080, 1920});  // scale 0.5
    auto* node = MakeNode("Node", canvas, {200, 100}, {100, 0});
    glm::vec2 local;
    // The node's centre is at 270 + 100 * 0.5 = 320 across and 480 up. The point is (25, 10)
    // pixels from it, which is (50, 20) units at scale 0.5. A null camera means the rect lies
    // directly in screen pixels.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(node), {345, 490}, nullptr, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 20, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(RT(node), {345, 490}));
    // This point is 220 pixels left of the centre, or 440 units, well past the half width of 100.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RT(node), {100, 490}));

    // A world point straight ahead of a camera lands on the screen centre, which is the
    // canvas's local origin.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 10, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 100.0f);
    // The pixel size has the same aspect as the projection above.
    const CameraView cam(proj * view, {540, 960});
    const glm::vec2 sp = RectTransformUtility::WorldToScreenPoint(&cam, {0, 0, 0});
    EXPECT_NEAR(sp.x, 270, 1e-2f);
    EXPECT_NEAR(sp.y, 480, 1e-2f);
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(canvas), sp, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
    // Through the camera the screen ray meets a rect lying on the ground plane.
    auto* ground = SceneObject::Create("Ground");
    RectTransform* grt = RT(ground);
    grt->SetSizeDelta({4, 4});
    // A quarter turn about x lays the rect's plane flat on the ground, where the ray through the
    // screen centre meets it at the world origin, its pivot.
    grt->SetEulerAngles({90, 0, 0});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(grt, sp, &cam, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

TEST_F(RectLayout, ScreenRefusesBadValues) {
    // A zero width is refused with a logged error and the previous size stays in force.
    Screen::SetResolution(0, 100);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_TRUE(Logged(LogType::Error, "SetResolution"));
    Screen::SetResolution(1080, 2340);
    EXPECT_EQ(Screen::safeArea().height, 2340.0f) << "a full-screen safe area follows the screen";
    // This area is shorter than the screen, so it no longer follows the screen's size. It is kept
    // until it stops fitting: 2260 is cut to 2200 below.
    Screen::SetSafeArea({0, 0, 1080, 2260});
    Screen::SetResolution(1080, 2200);
    EXPECT_EQ(Screen::safeArea().height, 2200.0f) << "a notch area is clipped";
}

}  // namespace
