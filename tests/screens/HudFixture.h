/*
 * Sets up a loaded HUD without a running restaurant, so that its widgets can be driven call by
 * call. SetUp fills the store, enters "scene1", loads a small scene from inline JSON and then
 * takes the HUD and the economy from their registries. Tests change the state through economy_ and
 * Record, call hud_ directly, let frames go by and read the widgets. The HUD is loaded here but
 * not opened: OnOpen is left to the derived fixture or the test.
 */
#pragma once

// The HUD as the boot scene places it: the root screen registry with the HUD's content file
// under "ShowLayer", the fly-effect templates in the prefab container, the first restaurant's
// name as the current one and a fresh player state.
#include <gtest/gtest.h>

#include <string>

#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/content/ContentLoader.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "screens/UIMain.h"
#include "support/BundledScene1.h"
#include "support/DataFixture.h"

class HudFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        engine::ContentLoader::Of(*engine_).SetContentRoot(bundled::ContentDir().string());
        MakeStore().initDB();
        // Upgrade records are filed under the current restaurant, which is why tests find those
        // written by Record with upDataDic().get("scene1").
        EnterRestaurant("scene1");
        const char* text = R"({"objects": [
            {"name": "Prefabs", "components": [{"type": "PrefabContainer", "fields": {"_prefabDic": {
               "keys": ["MoneyEffect", "DiamondEffect"],
               "values": [{"template": "prefabs/MoneyEffect.json"}, {"template": "prefabs/DiamondEffect.json"}]}}}]},
            {"name": "UIMain", "components": [{"type": "Canvas"},
               {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920]}},
               {"type": "UIMain", "fields": {"_uiGame": {"ref": "UIMain/ShowLayer/UIGame", "component": "UIGame"}}}],
             "children": [{"name": "ShowLayer", "components": [{"type": "RectTransform", "fields": {
               "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [
               {"instance": "screens/UIGame.json", "name": "UIGame"}]}]}]})";
        std::string error;
        ASSERT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(text, "ui", *engine_->scenes().CreateScene("ui"),
                                                                         &error))
            << error;
        ASSERT_NE(UIMain::inst(), nullptr);
        hud_ = UIMain::inst()->_uiGame.Get();
        ASSERT_NE(hud_, nullptr) << "the registry's HUD field is wired in content";
        economy_ = GameData::Instance();
    }

    // An upgrade record of the current restaurant.
    static void Record(const std::string& name, EUpDataType type, int level) {
        // The value 0 keeps a record from adding anything to the buffs; a test that needs one
        // writes _buffData afterwards.
        UpDataBase::SaveUpData(std::make_shared<UpDataBase>(name, type, level, EValueType::Pct, 0.0f));
    }

    // Frames of 1/60 s.
    void Frames(int n) { engine_->RunFrames(n); }
    // The cast drops a fraction of a frame, so one frame is added and at least s seconds pass: 0.5
    // s gives 31 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 1); }

    // The prefix repeats the object names in SetUp's JSON; renaming an object there breaks the
    // taps and look-ups made by path.
    static std::string Path(const std::string& part) { return "UIMain/ShowLayer/UIGame/" + part; }
    static engine::SceneObject* Part(const std::string& part) { return engine::SceneObject::Find(Path(part)); }

    UIGame* hud_ = nullptr;
    GameData* economy_ = nullptr;
};
