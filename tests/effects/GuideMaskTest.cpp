// The tutorial spotlight (effects/GuideMask): the hole shrinks onto its target in half a second of
// real time, then and while it shrinks only touches inside the target pass, and an earlier
// opening can neither move nor unlock a later one.
#include <cmath>

#include "effects/GuideManager.h"
#include "effects/GuideMask.h"
#include "engine/frame/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"

namespace {

class Spotlight : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        target_ = Rect("Target", canvas, {200.0f, 100.0f}, {300.0f, 500.0f});
        other_ = Rect("Other", canvas, {120.0f, 120.0f}, {-300.0f, -500.0f});
        engine::SceneObject* overlay = engine::SceneObject::Create("Overlay", canvas);
        auto* rect = engine::RectTransform::Require(overlay);
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        rect->SetSizeDelta(glm::vec2(0.0f));
        overlay->AddComponent<engine::Image>();
        mask_ = overlay->AddComponent<GuideMask>();
        overlay->SetActive(false);
    }
    static engine::RectTransform* Rect(const char* name, engine::SceneObject* parent, glm::vec2 size, glm::vec2 at) {
        engine::SceneObject* o = engine::SceneObject::Create(name, parent);
        auto* rect = engine::RectTransform::Require(o);
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return rect;
    }
    // Screen point of a rect's centre (overlay canvas: UI world units are pixels).
    static glm::vec2 Centre(const engine::RectTransform* r) { return glm::vec2(r->position()); }
    bool Takes(glm::vec2 p) { return mask_->IsRaycastLocationValid(p, nullptr); }
    void RealSeconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60.0f)); i < n; ++i) engine_->Step();
    }
    float Float(const char* name) { return mask_->MaskMaterial()->GetFloat(name); }

    engine::RectTransform* target_ = nullptr;
    engine::RectTransform* other_ = nullptr;
    GuideMask* mask_ = nullptr;
};

TEST_F(Spotlight, RectangleShrinksOntoTheTargetOnRealTimeEvenWithTheClockStopped) {
    engine::Time::SetTimeScale(0.0f);
    mask_->OpenRectAreaGuide(target_, nullptr);
    EXPECT_TRUE(mask_->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Float("_SliderX"), 1080.0f);
    EXPECT_FLOAT_EQ(Float("_SliderY"), 1920.0f);
    RealSeconds(0.25f);
    EXPECT_NEAR(Float("_SliderX"), (1080.0f + 100.0f) / 2, 20.0f);
    EXPECT_FALSE(mask_->_canInter);
    RealSeconds(0.3f);
    EXPECT_FLOAT_EQ(Float("_SliderX"), 100.0f);
    EXPECT_FLOAT_EQ(Float("_SliderY"), 50.0f);
    const glm::vec4 centre = mask_->MaskMaterial()->GetVector("_Center");
    EXPECT_NEAR(centre.x, 300.0f, 0.01f);
    EXPECT_NEAR(centre.y, 500.0f, 0.01f);
    EXPECT_EQ(mask_->MaskMaterial()->GetColor("_Color"), glm::vec4(0.0f, 0.0f, 0.0f, 0.9f));
    EXPECT_TRUE(mask_->_canInter);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Spotlight, CircleEndsAtATenthMoreThanHalfTheTargetsDiagonal) {
    mask_->OpenCircleAreaGuide(target_, nullptr);
    EXPECT_FLOAT_EQ(Float("_Radius"), 1080.0f);
    RealSeconds(0.55f);
    EXPECT_NEAR(Float("_Radius"), std::sqrt(200.0f * 200.0f + 100.0f * 100.0f) * 0.5f * 1.1f, 0.01f);
    EXPECT_NEAR(Float("_Radius"), 123.0f, 0.05f);
    EXPECT_TRUE(mask_->_canInter);
}

TEST_F(Spotlight, OnlyTouchesInsideTheTargetPassFromTheMomentItOpens) {
    mask_->gameObject()->SetActive(true);
    EXPECT_TRUE(Takes(Centre(target_))) << "no target: every touch is swallowed";
    mask_->OpenRectAreaGuide(target_, nullptr);
    // Still shrinking: the hole is not yet on the target, but a touch beside it must not pass.
    EXPECT_FALSE(Takes(Centre(target_)));
    EXPECT_TRUE(Takes(Centre(other_)));
    RealSeconds(0.6f);
    EXPECT_FALSE(Takes(Centre(target_)));
    EXPECT_TRUE(Takes(Centre(other_)));
    EXPECT_TRUE(Takes(Centre(target_) + glm::vec2(101.0f, 0.0f))) << "just outside the 200-wide target";
    // A target that goes counts as none.
    engine::SceneObject::DestroyImmediate(target_->gameObject());
    EXPECT_TRUE(Takes(glm::vec2(540.0f, 960.0f)));
}

TEST_F(Spotlight, AnEarlierOpeningNeitherUnlocksNorMovesALaterOne) {
    mask_->OpenRectAreaGuide(target_, nullptr);
    RealSeconds(0.4f);
    // Reopened on another target before the first shrink ends: at the first one's end the new
    // hole is still shrinking and locked.
    mask_->OpenRectAreaGuide(other_, nullptr);
    RealSeconds(0.2f);
    EXPECT_FALSE(mask_->_canInter);
    EXPECT_GT(Float("_SliderX"), 60.0f + 1.0f);
    RealSeconds(0.4f);
    EXPECT_TRUE(mask_->_canInter);
    EXPECT_FLOAT_EQ(Float("_SliderX"), 60.0f);
    EXPECT_FLOAT_EQ(Float("_SliderY"), 60.0f);

    // Closed mid-shrink and opened again: the closed opening's tweens are gone.
    mask_->OpenRectAreaGuide(target_, nullptr);
    RealSeconds(0.3f);
    mask_->CloseGuideMask();
    EXPECT_EQ(mask_->runningTweens(), 0);
    EXPECT_FALSE(mask_->gameObject()->activeSelf());
    EXPECT_FALSE(mask_->_target);
    mask_->OpenCircleAreaGuide(other_, nullptr);
    RealSeconds(0.3f);
    EXPECT_FALSE(mask_->_canInter);
    RealSeconds(0.3f);
    EXPECT_TRUE(mask_->_canInter);
}

// The scene's own pair: it binds its canvas to the UI camera when it starts and opens the mask of
// the shape asked for; a close after an opening hides that mask and keeps it as the current one.
TEST_F(Spotlight, TheSceneManagerBindsTheUiCameraAndOpensTheMaskOfTheShape) {
    engine::SceneObject* uiCamera = engine::SceneObject::Create("UICamera");
    engine::Camera* camera = uiCamera->AddComponent<engine::Camera>();
    engine::SceneObject* holder = engine::SceneObject::Create("GuideManager");
    engine::Canvas* canvas = holder->AddComponent<engine::Canvas>();
    GuideManager* manager = holder->AddComponent<GuideManager>();
    manager->_rectMask = mask_;
    engine_->Step();
    EXPECT_EQ(manager->_renderCamera.Get(), camera);
    EXPECT_EQ(canvas->worldCamera(), camera);

    manager->OpenGuideMask(EMaskShape::None, target_);
    EXPECT_FALSE(manager->_curMask);
    manager->OpenGuideMask(EMaskShape::Circle, target_);  // no circle mask: nothing opens
    EXPECT_FALSE(mask_->gameObject()->activeSelf());
    manager->OpenGuideMask(EMaskShape::Rectangle, target_);
    EXPECT_TRUE(mask_->gameObject()->activeSelf());
    EXPECT_EQ(mask_->_target.Get(), target_);
    manager->CloseGuideMask();
    EXPECT_FALSE(mask_->gameObject()->activeSelf());
    EXPECT_FALSE(mask_->_target);
    EXPECT_EQ(manager->_curMask.Get(), mask_);
}

}  // namespace
