#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeClass.h"
#include "engine/native/NativeStandIn.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Greeter : public NativeStandIn {
public:
    Greeter() : NativeStandIn("com.example.Greeter") {
        AddMethod("Hello", {}, NativeType::String, [](const std::vector<NativeValue>&) { return NativeValue(std::string("hi")); });
    }
};

// The engine's bridge carries whatever stand-ins the app gives it; the app's own live above.
class BridgeStandIns : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = NativeBridge::standIns();
    }
    void TearDown() override {
        // Restored before the engine goes: a test's set-up may refer to its own locals, such as
        // setUps, which no longer exist here.
        NativeBridge::SetStandIns(saved_);
        EngineFixture::TearDown();
    }
    NativeBridge::StandInSetUp saved_;
};

TEST_F(BridgeStandIns, EveryNewBridgeRunsTheGivenSetUp) {
    int setUps = 0;
    NativeBridge::SetStandIns([&](NativeBridge& bridge) {
        ++setUps;
        bridge.registry().Register(std::make_unique<Greeter>());
    });
    EXPECT_EQ(NativeClass("com.example.Greeter").CallStatic<std::string>("Hello"), "hi");
    EXPECT_EQ(NativeBridge::Instance().registry().size(), 1u);
    // A second engine, a second bridge, set up the same way.
    engine_.reset();
    // The old engine is destroyed first, since assigning alone would construct the new one while
    // the old still lives.
    engine_ = std::make_unique<Engine>();
    EXPECT_TRUE(NativeBridge::Instance().IsKnown("com.example.Greeter"));
    EXPECT_EQ(setUps, 2);
}

TEST_F(BridgeStandIns, WithoutASetUpABridgeKnowsNoClassAndSaysSo) {
    NativeBridge::SetStandIns({});
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    NativeBridge& bridge = NativeBridge::Instance();
    EXPECT_EQ(bridge.registry().size(), 0u);
    EXPECT_FALSE(bridge.Bind("com.example.Greeter"));
    // An unknown class yields an empty string, with the reason left in the call log.
    EXPECT_EQ(NativeClass("com.example.Greeter").CallStatic<std::string>("Hello"), "");
    ASSERT_EQ(bridge.callLog().calls().size(), 1u);
    EXPECT_EQ(bridge.callLog().calls()[0].status, NativeCallStatus::UnknownClass);
    EXPECT_TRUE(Logged(LogType::Error, "no such native class"));
}

}  // namespace
