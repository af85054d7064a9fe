#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "startup/LoadGameAB.h"
#include "startup/LoadRoot.h"
#include "tests/startup/LoaderFixture.h"

namespace {

class LoadGameABTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        LoadRoot::SetInst(engine::SceneObject::Create("Root")->AddComponent<LoadRoot>());
        engine_->scenes().SetSceneSource([](engine::Scene& scene, std::string_view name, std::string& error) {
            if (name.starts_with("scene")) {
                engine::SceneObject::CreateInScene(std::string(name) + "_floor", scene);
                return true;
            }
            error = "no such scene";
            return false;
        });
    }
};

TEST_F(LoadGameABTest, AStoredFollowUpRunsWhenTheNextSceneArrives) {
    WritePackaged("res/verres/scene1.ab", "bundle 1");
    WritePackaged("res/verres/scene2.ab", "bundle 2");
    LoadGameAB* loader = LoadGameAB::Instance();
    int followUps = 0;
    auto callback = [loader](const std::string& path, const std::any& par) { loader->LoadCallBack(path, par); };
    loader->LoadAB("scene1", "scene1.ab", callback, [&] { ++followUps; });
    loader->LoadAB("scene2", "scene2.ab", callback, nullptr);
    ASSERT_TRUE(RunUntil([&] { return followUps > 0 && engine_->scenes().GetSceneByName("scene2"); }));
    engine_->RunFrames(5);
    EXPECT_EQ(followUps, 1);
    EXPECT_TRUE(engine_->scenes().GetSceneByName("scene1"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "AB场景本地实例化：scene2"));
    EXPECT_FALSE(loader->_extraAct);
}

}  // namespace
