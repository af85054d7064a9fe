// The rules read the run's tables with no configuration loader: any component may hold them open.
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "data/Common.h"
#include "data/RunState.h"
#include "engine/object/SceneObject.h"

namespace {

class RunStateTables : public DataFixture {};

TEST_F(RunStateTables, TheRulesReadTablesThatTheirOwnerHoldsOpen) {
    ASSERT_EQ(RunState::Tables(), tables_);
    SceneData first;
    first.id = "1";
    first.name = "sceneA";
    tables_->sceneDataDic.insert_or_assign("sceneA", first);
    EXPECT_EQ(Common::GetFirstSceneName(), "sceneA");

    // Once the owner is gone the rules see no tables, as without a loader.
    engine::SceneObject::DestroyImmediate(root_);
    root_ = nullptr;
    EXPECT_EQ(RunState::Tables(), nullptr);
    RunState::Current().firstSceneName.clear();
    EXPECT_EQ(Common::GetFirstSceneName(), "");
}

}  // namespace
