/*
 * Loads a small UI scene from text on top of the data fixture and gives tests the means to advance
 * time and find screens in it. SetUp prepares the store and the restaurant before the scene loads,
 * then keeps the registry in main_, which Part searches. The screens start inactive, so a test has
 * to open the one it wants and then step frames for it to act.
 */
#pragma once

// The pop-ups as the boot scene places them: the root screen registry with the celebration
// pop-ups, the pre-opening HUD and the rating letter under "ShowLayer", the update notice and the
// network-error panel beside it, the first restaurant current and a fresh player state.
#include <gtest/gtest.h>

#include <string>

#include "data/RunState.h"
#include "engine/content/ContentLoader.h"
#include "engine/object/SceneObject.h"
#include "screens/UIMain.h"
#include "support/BundledScene1.h"
#include "support/DataFixture.h"

class PopupFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The scene text names its screens by relative paths such as screens/UIHint.json, so the
        // content root has to be set before loading.
        engine::ContentLoader::Of(*engine_).SetContentRoot(bundled::ContentDir().string());
        MakeStore().initDB();
        house_ = EnterRestaurant("scene1");
        RunState::Current().firstSceneName = "scene1";
        // The refs point at children that the same text declares further down, so a renamed child
        // needs its ref path changed too. UIPrepare, UIUpdate and UINetErr have no ref here and
        // are reached through Part.
        const char* text = R"({"objects": [
            {"name": "UIMain", "components": [{"type": "Canvas"},
               {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920]}},
               {"type": "UIMain", "fields": {
                 "_uiUnlockHint": {"ref": "UIMain/ShowLayer/UIUnlockHint", "component": "UIUnlockHint"},
                 "_uiUpgradeHint": {"ref": "UIMain/ShowLayer/UIUpgradeHint", "component": "UIUpgradeHint"},
                 "_uiLevelReward": {"ref": "UIMain/ShowLayer/UILevelReward", "component": "UILevelReward"},
                 "_uiHint": {"ref": "UIMain/ShowLayer/UIHint", "component": "UIHint"},
                 "_uiPassScene": {"ref": "UIMain/ShowLayer/UIPassScene", "component": "UIPassScene"},
                 "_uiThanksLetter": {"ref": "UIMain/ShowLayer/UIThanksLetter", "component": "UIThanksLetter"}}}],
             "children": [{"name": "ShowLayer", "components": [{"type": "RectTransform", "fields": {
               "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [
               {"instance": "screens/UIUnlockHint.json", "name": "UIUnlockHint", "active": false},
               {"instance": "screens/UIUpgradeHint.json", "name": "UIUpgradeHint", "active": false},
               {"instance": "screens/UILevelReward.json", "name": "UILevelReward", "active": false},
               {"instance": "screens/UIHint.json", "name": "UIHint", "active": false},
               {"instance": "screens/UIPassScene.json", "name": "UIPassScene", "active": false},
               {"instance": "screens/UIPrepare.json", "name": "UIPrepare", "active": false},
               {"instance": "screens/UIThanksLetter.json", "name": "UIThanksLetter", "active": false}]},
               {"instance": "screens/UIUpdate.json", "name": "UIUpdate", "active": false},
               {"instance": "screens/UINetErr.json", "name": "UINetErr", "active": false}]}]})";
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use main_
        // without checking it.
        ASSERT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(text, "ui",
                                                                          *engine_->scenes().CreateScene("ui"), &error))
            << error;
        main_ = UIMain::inst();
        ASSERT_NE(main_, nullptr);
    }

    void Frames(int n) { engine_->RunFrames(n); }
    // Counts 60 frames to a second. The cast drops any fraction and the extra frame makes up for
    // it: 0.5 runs 31 frames, and 0 still runs one.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 1); }
    // A screen or panel below the registry, shown or not.
    template <class T>
    T* Part() const {
        // The true includes inactive objects, without which the screens could not be found before
        // they open.
        return main_->gameObject()->GetComponentInChildren<T>(true);
    }

    House* house_ = nullptr;
    UIMain* main_ = nullptr;
};
