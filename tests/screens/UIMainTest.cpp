// The root screen registry: phone or tablet layout, UI sizes and the top inset.
#include <gtest/gtest.h>

#include <string>

#include "engine/object/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "screens/UIMain.h"
#include "support/GameFixture.h"

namespace {

// Builds a bare UIMain on a canvas for each test and checks what it derives from the screen's size
// and safe area. The resolution and safe area are set first, then the object is made; InitUIMain
// fixes the tablet or phone choice once, while the top inset is measured during a frame step. Both
// orders of measuring and set-up must give the same inset, so several tests read it before and
// after InitUIMain.
class Registry : public GameFixture {
protected:
    UIMain* Make() {
        engine::SceneObject* o = engine::SceneObject::Create("UIMain");
        o->AddComponent<engine::Canvas>();
        scaler_ = o->AddComponent<engine::CanvasScaler>();
        // Starts from the phone reference, so the 1600 by 2844 seen later for a tablet must come
        // from the set-up.
        scaler_->SetReferenceResolution({1080.0f, 1920.0f});
        return o->AddComponent<UIMain>();
    }
    engine::CanvasScaler* scaler_ = nullptr;
};

// Screen size in pixels, then the expected choice and size in UI units. The UI width is 1080 or
// 1600 and the height follows the screen's shape, cut to a whole number: 1125 by 2436 gives 1080 *
// 2436 / 1125 = 2338.56, so 2338.
struct Layout {
    int width, height;
    bool pad;
    int uiWidth, uiHeight;
};

class RegistryLayout : public Registry, public ::testing::WithParamInterface<Layout> {};

TEST_P(RegistryLayout, TheScreenRatioChoosesTheReferenceSize) {
    const Layout& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height);
    UIMain* main = Make();
    EXPECT_EQ(UIMain::UIWidth(), c.uiWidth) << "before the set-up what it will choose";
    main->InitUIMain();
    EXPECT_EQ(main->isPad, c.pad);
    EXPECT_EQ(UIMain::UIWidth(), c.uiWidth);
    EXPECT_EQ(UIMain::UIHeight(), c.uiHeight);
    // The scaler gets one of two fixed reference sizes; unlike UIHeight, its height does not
    // follow the screen.
    EXPECT_EQ(scaler_->referenceResolution(), c.pad ? glm::vec2(1600, 2844) : glm::vec2(1080, 1920));
    EXPECT_TRUE(scaler_->enabled());
    // Later calls change nothing.
    engine::Screen::SetResolution(1536, 2048);
    // The new size has a ratio of 0.75 and would count as a tablet, so the phone cases show that
    // the first choice is kept.
    main->InitUIMain();
    EXPECT_EQ(main->isPad, c.pad);
}

INSTANTIATE_TEST_SUITE_P(Screens, RegistryLayout,
                         ::testing::Values(Layout{1080, 1920, false, 1080, 1920}, Layout{1536, 2048, true, 1600, 2133},
                                           Layout{1260, 2000, false, 1080, 1714}, Layout{1125, 2436, false, 1080, 2338}));

// Around the 0.63 ratio: only a ratio strictly above it is a tablet; landscape and half-size
// screens follow the same rule.
INSTANTIATE_TEST_SUITE_P(Boundary, RegistryLayout,
                         ::testing::Values(Layout{630, 1000, false, 1080, 1714}, Layout{1259, 2000, false, 1080, 1715},
                                           Layout{1261, 2000, true, 1600, 2537}, Layout{2048, 1536, true, 1600, 1200},
                                           Layout{540, 960, false, 1080, 1920}));

// The safe area is given as x, y, width and height with y counted from the bottom, so its top edge
// is y plus height. For NotchAndHomeBar that is 34 + 2226 = 2260, which leaves 80 of 2340 pixels
// above it.
struct Inset {
    const char* name;
    int width, height;
    engine::Rect safe;
    float offsetTop;
};

class RegistryInset : public Registry, public ::testing::WithParamInterface<Inset> {};

TEST_P(RegistryInset, TheTopInsetIsTheUnsafeBandAboveTheSafeArea) {
    const Inset& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height);
    engine::Screen::SetSafeArea(c.safe);
    UIMain* main = Make();
    engine_->Step();
    // Read before InitUIMain, so the measurement must already use the scale that the set-up will
    // choose. HalfSizePhone has 40 unsafe pixels at 1080 / 540 = 2 units each, hence 80. A safe
    // area taller than the screen gives 0, not a negative inset.
    EXPECT_NEAR(main->_offsetTop, c.offsetTop, 0.01f);
    main->InitUIMain();
    EXPECT_NEAR(main->MeasureOffsetTop(), c.offsetTop, 0.01f) << "the set-up does not change it";
}

const Inset kInsets[] = {
    {"NoNotch", 1080, 1920, engine::Rect(0, 0, 1080, 1920), 0.0f},
    {"Notch", 1080, 2340, engine::Rect(0, 0, 1080, 2260), 80.0f},
    {"NotchAndHomeBar", 1080, 2340, engine::Rect(0, 34, 1080, 2226), 80.0f},
    {"OnlyAHomeBar", 1080, 2340, engine::Rect(0, 34, 1080, 2306), 0.0f},
    {"HalfSizePhone", 540, 1170, engine::Rect(0, 0, 540, 1130), 80.0f},
    {"Tablet", 1536, 2048, engine::Rect(0, 0, 1536, 1948), 100.0f * 1600.0f / 1536.0f},
    {"SafeAreaLargerThanTheScreen", 1080, 1920, engine::Rect(0, 0, 1080, 2000), 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Screens, RegistryInset, ::testing::ValuesIn(kInsets),
                         [](const ::testing::TestParamInfo<Inset>& i) { return std::string(i.param.name); });

TEST_F(Registry, TheTopInsetIsInUiUnits) {
    engine::Screen::SetResolution(1080, 2340);
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1080, 2260));
    UIMain* main = Make();
    engine_->Step();
    EXPECT_NEAR(main->_offsetTop, 80.0f, 1e-3);
}

TEST_F(Registry, NoNotchNoInset) {
    UIMain* main = Make();
    engine_->Step();
    EXPECT_EQ(main->_offsetTop, 0.0f);
}

TEST_F(Registry, ATabletMeasuredBeforeTheSetUpGetsItsInsetInTabletUnits) {
    // 100 pixels of status bar on a 1536-pixel-wide tablet: 1600 / 1536 units per pixel once the
    // tablet reference is in force, whether the measurement came before the set-up or not.
    engine::Screen::SetResolution(1536, 2048);
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1536, 1948));
    UIMain* main = Make();
    engine_->Step();
    // Kept as a copy, to compare with the measurement taken after the set-up.
    const float early = main->_offsetTop;
    main->InitUIMain();
    EXPECT_NEAR(early, 100.0f * 1600.0f / 1536.0f, 0.01f);
    EXPECT_NEAR(main->MeasureOffsetTop(), early, 1e-3);
}

}  // namespace
