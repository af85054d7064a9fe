// The layout helpers the screens' content attaches: children on a circle or an arc
// (CircleLayoutGroup), positions scaled for tall canvases (UIFixed) and sorting orders (UIDepth).
#include <cmath>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "screens/CircleLayoutGroup.h"
#include "screens/UIDepth.h"
#include "screens/UIFixed.h"
#include "screens/UIMain.h"
#include "support/GameFixture.h"

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// One row of the table. initAngle and sectorAngle are in degrees while the expected angles are in
// radians, and angles needs exactly one entry per child or the test stops at its size check.
struct CircleCase {
    const char* what;
    CircleLayoutGroup::LayoutMode mode;
    int children;
    float radius, initAngle, sectorAngle;
    bool alignCenter, clockwise, keepRadLen;
    float keepRadLenVal;
    std::vector<float> angles;  // radians, one per child
};

class CircleRing : public GameFixture {
protected:
    // Builds a 400-unit ring and appends its children to kids_ in creation order, so kids_[i]
    // lines up with angles[i]. Each child starts with its pivot at (0, 0), so a later pivot of 0.5
    // shows that the layout moved it. A second call makes another ring and keeps the earlier
    // pointers, so a test that loops has to clear kids_ first.
    CircleLayoutGroup* Group(int children) {
        engine::SceneObject* o = engine::SceneObject::Create("Ring");
        engine::RectTransform::Require(o)->SetSizeDelta(glm::vec2(400.0f));
        auto* group = o->AddComponent<CircleLayoutGroup>();
        for (int i = 0; i < children; ++i) {
            engine::SceneObject* c = engine::SceneObject::Create("Child" + std::to_string(i), o);
            auto* r = engine::RectTransform::Require(c);
            r->SetSizeDelta(glm::vec2(50.0f, 30.0f));
            r->SetPivot(glm::vec2(0.0f));
            kids_.push_back(r);
        }
        return group;
    }
    std::vector<engine::RectTransform*> kids_;
};

// Separate from CircleRing because the plain TEST_F tests use the same helper without a parameter.
class CircleLayout : public CircleRing, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleLayout, PlacesEachChildAtItsAngle) {
    const CircleCase& c = GetParam();
    CircleLayoutGroup* g = Group(c.children);
    g->mode = c.mode;
    g->radius = c.radius;
    g->initAngle = c.initAngle;
    g->sectorAngle = c.sectorAngle;
    g->sectorAlignCenter = c.alignCenter;
    g->sectorClockwise = c.clockwise;
    g->keepRadLen = c.keepRadLen;
    g->keepRadLenVal = c.keepRadLenVal;
    // Called directly rather than through a frame, so the fields have to be set before this line.
    g->CalculateRadial();
    ASSERT_EQ(c.angles.size(), kids_.size());
    for (std::size_t i = 0; i < kids_.size(); ++i) {
        const glm::vec3 at = kids_[i]->localPosition();
        EXPECT_NEAR(at.x, c.radius * std::cos(c.angles[i]), 0.01f) << c.what << ", child " << i;
        EXPECT_NEAR(at.y, c.radius * std::sin(c.angles[i]), 0.01f) << c.what << ", child " << i;
        EXPECT_EQ(kids_[i]->pivot(), glm::vec2(0.5f));
        EXPECT_EQ(kids_[i]->rect().width, 50.0f) << "the child keeps its size";
        EXPECT_TRUE(g->tracker().IsDriven(kids_[i], engine::DrivenTransformProperties::AnchoredPosition));
    }
}

// Four evenly spread children step by 360 / 4 = 90 degrees from the start angle. A filled sector
// has a child on both edges, so three children step by 90 / 2 = 45; a centred one leaves a gap at
// each edge and steps by 90 / 4 = 22.5. With keepRadLen the step is arc over radius, 100 / 200 =
// 0.5 radians, to both sides of the sector's middle at 45 degrees. A lone child sits at initAngle,
// where a step over children minus one would divide by zero. With sectorClockwise true the angles
// grow, with false they fall.
INSTANTIATE_TEST_SUITE_P(
    Cases, CircleLayout,
    ::testing::Values(
        CircleCase{"even spread from 90", CircleLayoutGroup::LayoutMode::Hypodispersion, 4, 100, 90, 0, false, true, false, 0,
                   {90 * kDeg, 180 * kDeg, 270 * kDeg, 360 * kDeg}},
        CircleCase{"sector filled", CircleLayoutGroup::LayoutMode::Sector, 3, 100, 0, 90, false, true, false, 0,
                   {0, 45 * kDeg, 90 * kDeg}},
        CircleCase{"sector centred", CircleLayoutGroup::LayoutMode::Sector, 3, 100, 0, 90, true, true, false, 0,
                   {22.5f * kDeg, 45 * kDeg, 67.5f * kDeg}},
        CircleCase{"sector by arc length", CircleLayoutGroup::LayoutMode::Sector, 3, 200, 0, 90, true, true, true, 100,
                   {45 * kDeg - 0.5f, 45 * kDeg, 45 * kDeg + 0.5f}},
        CircleCase{"one child at the start", CircleLayoutGroup::LayoutMode::Sector, 1, 100, 30, 90, false, true, false, 0,
                   {30 * kDeg}},
        CircleCase{"sector the other way", CircleLayoutGroup::LayoutMode::Sector, 3, 100, 0, 90, false, false, false, 0,
                   {0, -45 * kDeg, -90 * kDeg}}));

TEST_F(CircleRing, NoPositiveRadiusPutsEveryChildAtTheCentreInsteadOfNaN) {
    // An arc-length sector divides by the radius; 0 or less must not write NaN positions.
    for (float radius : {0.0f, -20.0f, std::nanf("")}) {
        // Group appends, so without this the checks below would also run over the rings of the
        // earlier radii.
        kids_.clear();
        CircleLayoutGroup* g = Group(3);
        g->mode = CircleLayoutGroup::LayoutMode::Sector;
        g->keepRadLen = true;
        g->keepRadLenVal = 100.0f;
        g->sectorAngle = 90.0f;
        g->sectorAlignCenter = true;
        g->radius = radius;
        g->CalculateRadial();
        for (engine::RectTransform* k : kids_) {
            // NaN compares unequal to everything, so this check fails on a NaN position too.
            EXPECT_EQ(k->localPosition().x, 0.0f) << "radius " << radius;
            EXPECT_EQ(k->localPosition().y, 0.0f) << "radius " << radius;
        }
        EXPECT_TRUE(std::isfinite(g->minWidth()));
        EXPECT_TRUE(std::isfinite(g->preferredWidth()));
        // The even spread needs no division by the radius, but a NaN radius would still pass
        // through the multiplication, and -20 would put each child on the opposite side.
        g->mode = CircleLayoutGroup::LayoutMode::Hypodispersion;
        g->CalculateRadial();
        for (engine::RectTransform* k : kids_) EXPECT_EQ(k->localPosition().x, 0.0f) << "radius " << radius;
    }
}

TEST_F(CircleRing, ReportsTheRadiusAndTheChildrensBoundsAsItsSize) {
    CircleLayoutGroup* g = Group(4);
    g->radius = 100.0f;
    g->CalculateRadial();
    EXPECT_FLOAT_EQ(g->minWidth(), 100.0f);
    // The group keeps its default mode and angles here. The outermost centres lie 100 from the
    // middle and each child adds half its own size, so the width is 2 * (100 + 25) = 250 and the
    // height 2 * (100 + 15) = 230.
    EXPECT_NEAR(g->preferredWidth(), 200.0f + 50.0f, 0.01f);
    EXPECT_NEAR(g->preferredHeight(), 200.0f + 30.0f, 0.01f);
    EXPECT_EQ(g->flexibleWidth(), 0.0f);
}

class ScreenFit : public GameFixture {
protected:
    // The position is set before UIFixed is added, so the component finds the object already in
    // place.
    engine::SceneObject* Placed(glm::vec3 at) {
        engine::SceneObject* o = engine::SceneObject::Create("Fixed");
        o->transform()->SetLocalPosition(at);
        o->AddComponent<UIFixed>();
        return o;
    }
};

TEST_F(ScreenFit, TabletPositionsMoveOutByTheCanvasHeightEvenBeforeTheCanvasIsSetUp) {
    // A 1536 x 2048 tablet: 1600 units wide, 2133 high. The screen starts before InitUIMain.
    engine::Screen::SetResolution(1536, 2048);
    engine::SceneObject* root = engine::SceneObject::Create("UIMain");
    UIMain* main = root->AddComponent<UIMain>();
    // Holds the premise of the test: both sizes below have to be right without InitUIMain having
    // run. The height is 1600 * 2048 / 1536 = 2133.3, cut to 2133.
    ASSERT_FALSE(main->uiMainInited());
    EXPECT_EQ(UIMain::UIWidth(), 1600);
    EXPECT_EQ(UIMain::UIHeight(), 2133);
    engine::SceneObject* early = Placed({100.0f, -300.0f, 5.0f});
    engine_->Step();
    // All three axes scale by the canvas height over 1920, about 1.111; x does not use the width.
    // The height is the whole number 2133, so 100 becomes about 111.09 and -300 about -333.28.
    const float factor = 2133.0f / 1920.0f;
    EXPECT_FLOAT_EQ(early->transform()->localPosition().x, 100.0f * factor);
    EXPECT_FLOAT_EQ(early->transform()->localPosition().y, -300.0f * factor);
    EXPECT_FLOAT_EQ(early->transform()->localPosition().z, 5.0f * factor);
    // Once only.
    engine_->Step();
    // Scaling a second time would give about 123.4.
    EXPECT_FLOAT_EQ(early->transform()->localPosition().x, 100.0f * factor);
    main->InitUIMain();
    EXPECT_EQ(UIMain::UIHeight(), 2133);
}

TEST_F(ScreenFit, PhoneSizesAreLeftAlone) {
    struct Size {
        int w, h, uiWidth, uiHeight;
    };
    // The width stays 1080 and the height follows the screen's shape with the fraction cut off:
    // 1080 * 2000 / 1260 = 1714.3 gives 1714, and 1080 * 2436 / 1125 = 2338.6 gives 2338, not
    // 2339.
    for (Size s : {Size{1080, 1920, 1080, 1920}, Size{1260, 2000, 1080, 1714}, Size{1125, 2436, 1080, 2338}}) {
        engine::Screen::SetResolution(s.w, s.h);
        EXPECT_EQ(UIMain::UIWidth(), s.uiWidth) << s.w << "x" << s.h;
        EXPECT_EQ(UIMain::UIHeight(), s.uiHeight) << s.w << "x" << s.h;
    }
    engine::Screen::SetResolution(1080, 1920);
    engine::SceneObject* o = Placed({100.0f, 200.0f, 0.0f});
    engine_->Step();
    // The height here is 1920, so the factor is 1920 / 1920 = 1 and exact equality can be asked
    // for.
    EXPECT_EQ(o->transform()->localPosition(), glm::vec3(100.0f, 200.0f, 0.0f));
}

using SortingDepth = GameFixture;

TEST_F(SortingDepth, UIDepthSortsItsCanvasOrEveryRendererBelowIncludingInactiveOnes) {
    engine::SceneObject* panel = engine::SceneObject::Create("Panel");
    auto* depth = panel->AddComponent<UIDepth>();
    // Set after AddComponent but before the step: the order takes effect during the frame, not
    // when the component is added.
    depth->order = 7;
    engine_->Step();
    engine::Canvas* canvas = panel->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr) << "a canvas is added when there is none";
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 7);

    engine::SceneObject* fx = engine::SceneObject::Create("Effects");
    engine::SceneObject* hidden = engine::SceneObject::Create("Hidden", fx);
    auto* renderer = hidden->AddComponent<engine::MeshRenderer>();
    // Switched off before UIDepth is added, so the renderer is reached only by a search that
    // includes inactive objects.
    hidden->SetActive(false);
    auto* fxDepth = fx->AddComponent<UIDepth>();
    // With isUI off the order goes to the renderers below, and no canvas may be added to the
    // object.
    fxDepth->isUI = false;
    fxDepth->order = 12;
    engine_->Step();
    EXPECT_EQ(renderer->sortingOrder, 12);
    EXPECT_EQ(fx->GetComponent<engine::Canvas>(), nullptr);
    // A one-shot request applies once.
    fxDepth->order = 3;
    engine_->Step();
    EXPECT_EQ(renderer->sortingOrder, 12);
    // A changed order alone has no effect after the first application; this flag asks for one
    // more. It is cleared once applied, so each later change has to set it again.
    fxDepth->isUpdata = true;
    engine_->Step();
    EXPECT_EQ(renderer->sortingOrder, 3);
    EXPECT_FALSE(fxDepth->isUpdata);
}

}  // namespace
