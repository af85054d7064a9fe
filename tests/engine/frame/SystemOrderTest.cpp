#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PackagedAssets.h"
#include "engine/frame/Engine.h"
#include "engine/frame/EngineSystem.h"
#include "engine/input/GestureService.h"
#include "engine/input/InputDriver.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/layout/LayoutSystem.h"
#include "engine/native/NativeBridge.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/SpriteAtlasManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/web/WebRequests.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Writes "name phase" for the phases it takes part in; may run an action once, in its first
// frame start.
template <SystemOrder Order> class Probe : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = Order;
    Probe(Log& log, std::string name, std::function<void()> once = {})
        : log_(log), name_(std::move(name)), once_(std::move(once)) {}
    void OnFrameStart() override {
        log_.push_back(name_ + " start");
        if (auto once = std::exchange(once_, {})) once();
    }
    void OnAfterUpdate() override { log_.push_back(name_ + " update"); }

private:
    Log& log_;
    std::string name_;
    std::function<void()> once_;
};

using SystemOrderTest = EngineFixture;

TEST_F(SystemOrderTest, SystemsAddedInAScrambledOrderRunInTheDeclaredOrder) {
    std::vector<std::string> log;
    engine_->AddSystem<Probe<SystemOrder::Audio>>(log, "audio");
    engine_->AddSystem<Probe<SystemOrder::Assets>>(log, "assets");
    engine_->AddSystem<Probe<SystemOrder::Input>>(log, "input");
    engine_->AddSystem<Probe<SystemOrder::Navigation>>(log, "navigation");
    engine_->AddSystem<Probe<SystemOrder::Bridge>>(log, "bridge");
    engine_->AddSystem<Probe<SystemOrder::Animation>>(log, "animation");
    engine_->AddSystem<Probe<SystemOrder::Web>>(log, "web");
    engine_->AddSystem<Probe<SystemOrder::Web>>(log, "web 2");
    engine_->Step();
    // Systems of the same key keep the order they were added in.
    EXPECT_EQ(log, (Log{"input start", "web start", "web 2 start", "bridge start", "assets start",
                        "navigation start", "animation start", "audio start", "input update", "web update",
                        "web 2 update", "bridge update", "assets update", "navigation update", "animation update",
                        "audio update"}));
}

TEST_F(SystemOrderTest, ASystemAddedDuringAPhaseTakesItsPlaceWithoutRunningAnyoneTwice) {
    std::vector<std::string> log;
    engine_->AddSystem<Probe<SystemOrder::Web>>(log, "web", [&] {
        // Later in the table: joins this frame start. Earlier: waits for the next phase.
        engine_->AddSystem<Probe<SystemOrder::Assets>>(log, "assets");
        engine_->AddSystem<Probe<SystemOrder::Input>>(log, "input");
    });
    engine_->AddSystem<Probe<SystemOrder::Audio>>(log, "audio");
    engine_->Step();
    EXPECT_EQ(log, (Log{"web start", "assets start", "audio start", "input update", "web update", "assets update",
                        "audio update"}));
    log.clear();
    engine_->Step();
    EXPECT_EQ(log, (Log{"input start", "web start", "assets start", "audio start", "input update", "web update",
                        "assets update", "audio update"}));
}

TEST_F(SystemOrderTest, TheEnginesOwnSystemsTakeTheirPlacesInTheTable) {
    // First used in an order unlike the table's, as a game might.
    Tweens::Instance();
    LayoutSystem::Get();
    AudioSystem::Instance();
    NativeBridge::Instance();
    Physics::Instance();
    AssetRegistry::Of(*engine_);
    AnimationSystem::Instance();
    WebRequests::Instance();
    ContentLoader::Of(*engine_);
    NavigationSystem::Instance();
    EventSystem::current();
    GestureService::Instance();
    PackagedAssets::Of(*engine_);
    InputDriver::Instance();
    InputScriptPlayer::Instance();
    InputSystem::Instance();
    DebugDraw::Instance();
    SpriteAtlasManager::Instance();

    const std::map<std::type_index, SystemOrder> keys = {
        {typeid(InputSystem), SystemOrder::Input},         {typeid(InputScriptPlayer), SystemOrder::InputScript},
        {typeid(InputDriver), SystemOrder::InputDriver},   {typeid(GestureService), SystemOrder::Gestures},
        {typeid(EventSystem), SystemOrder::Ui},            {typeid(WebRequests), SystemOrder::Web},
        {typeid(NativeBridge), SystemOrder::Bridge},       {typeid(AssetRegistry), SystemOrder::Assets},
        {typeid(ContentLoader), SystemOrder::Content},     {typeid(PackagedAssets), SystemOrder::Content},
        {typeid(Physics), SystemOrder::Physics},           {typeid(NavigationSystem), SystemOrder::Navigation},
        {typeid(AnimationSystem), SystemOrder::Animation}, {typeid(AudioSystem), SystemOrder::Audio},
        {typeid(Tweens), SystemOrder::Tweens},             {typeid(LayoutSystem), SystemOrder::Layout},
        {typeid(SpriteAtlasManager), SystemOrder::Atlases}, {typeid(DebugDraw), SystemOrder::Debug},
    };
    std::map<std::type_index, int> seen;
    int previous = -1;
    for (EngineSystem* system : engine_->systems()) {
        const std::type_index type(typeid(*system));
        ASSERT_TRUE(keys.count(type)) << type.name();
        const int key = static_cast<int>(keys.at(type));
        EXPECT_GE(key, previous) << type.name() << " runs out of its place";
        previous = key;
        ++seen[type];
    }
    EXPECT_EQ(seen.size(), keys.size()) << "every system type was added";
    for (auto& [type, count] : seen) EXPECT_EQ(count, 1) << type.name();
    // The declared key is the one the type carries.
    EXPECT_EQ(WebRequests::kOrder, SystemOrder::Web);
    EXPECT_LT(InputSystem::kOrder, WebRequests::kOrder);
    EXPECT_LT(WebRequests::kOrder, NativeBridge::kOrder);
    EXPECT_LT(NativeBridge::kOrder, AssetRegistry::kOrder);
    EXPECT_LT(NavigationSystem::kOrder, AnimationSystem::kOrder);
    EXPECT_LT(AnimationSystem::kOrder, AudioSystem::kOrder);
}

}  // namespace

// GetSystem keeps its answers; every add must be seen by the next question, a type asked for
// in vain included, and a nearer match in the running order wins as it did before any answer
// was kept.
TEST_F(SystemOrderTest, KeptSystemAnswersFollowEveryAdd) {
    std::vector<std::string> log;
    using Web = Probe<SystemOrder::Web>;
    using Audio = Probe<SystemOrder::Audio>;
    EXPECT_EQ(engine_->GetSystem<Web>(), nullptr);
    Web* web = engine_->AddSystem<Web>(log, "web");
    EXPECT_EQ(engine_->GetSystem<Web>(), web);
    // Another type asked for in between doesn't disturb the first one's answer.
    EXPECT_EQ(engine_->GetSystem<Audio>(), nullptr);
    EXPECT_EQ(engine_->GetSystem<Web>(), web);
    Audio* audio = engine_->AddSystem<Audio>(log, "audio");
    EXPECT_EQ(engine_->GetSystem<Audio>(), audio);
    // A second system of one type answers only in its running order: the first still comes first.
    engine_->AddSystem<Web>(log, "web 2");
    EXPECT_EQ(engine_->GetSystem<Web>(), web);
    // A base asked for answers with the first system of the running order.
    EXPECT_EQ(engine_->GetSystem<EngineSystem>(), engine_->systems().front());
    engine_->AddSystem<Probe<SystemOrder::Input>>(log, "input");
    EXPECT_EQ(engine_->GetSystem<EngineSystem>(), engine_->systems().front());
}

// Each engine keeps its own answers: a second engine doesn't see the first one's systems.
TEST_F(SystemOrderTest, KeptSystemAnswersBelongToTheirEngine) {
    std::vector<std::string> log;
    using Web = Probe<SystemOrder::Web>;
    Web* web = engine_->AddSystem<Web>(log, "web");
    EXPECT_EQ(engine_->GetSystem<Web>(), web);
    {
        Engine other;
        EXPECT_EQ(other.GetSystem<Web>(), nullptr);
        Web* otherWeb = other.AddSystem<Web>(log, "other web");
        EXPECT_EQ(other.GetSystem<Web>(), otherWeb);
    }
    EXPECT_EQ(engine_->GetSystem<Web>(), web);
}
