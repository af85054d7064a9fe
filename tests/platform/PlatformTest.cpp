#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/native/NativeBridge.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Application.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeAnalyticsManager.h"
#include "platform/NativeDeviceUtil.h"
#include "platform/NativeStandIns.h"
#include "platform/Platform.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace platform;

namespace {

// The test main installs the platform, as the executable does.
class PlatformInstall : public GameFixture {
protected:
    void TearDown() override {
        // Undoes identity changes even when a test stops halfway.
        Application::ResetToDefaults();
        GameFixture::TearDown();
    }
};

TEST_F(PlatformInstall, GivesTheEngineTheAppsIdentityAndDataFolderName) {
    Platform::Install();
    EXPECT_EQ(Application::identifier(), "com.quelvarith.pellucids");
    EXPECT_EQ(Application::productName(), "Pellucids");
    EXPECT_EQ(Application::version(), "1.0.0");
    // Tests change them; a reset goes back to the app's, not to the engine's placeholders.
    Application::SetIdentifier("com.example.other");
    Application::SetVersion("9.9");
    Application::ResetToDefaults();
    EXPECT_EQ(Application::identifier(), "com.quelvarith.pellucids");
    EXPECT_EQ(Application::version(), "1.0.0");

    EXPECT_EQ(AppPaths::AppFolderName(), "restaurant");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer from getenv. The optional
    // keeps "not set" apart from "set but empty", so the right one is restored.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(AppPaths::DefaultDataFolder(), std::filesystem::path("/xdg/restaurant"));
    if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(PlatformInstall, EveryBridgeCarriesTheThreeStandIns) {
    Platform::Install();
    Platform::Install();  // twice changes nothing
    NativeBridge& bridge = NativeBridge::Instance();
    EXPECT_EQ(bridge.registry().size(), 3u);
    EXPECT_EQ(bridge.registry().Find(NativeAdsManager::kClassName), &NativeStandIns::ads());
    EXPECT_EQ(bridge.registry().Find(NativeAnalyticsManager::kClassName), &NativeStandIns::analytics());
    EXPECT_EQ(bridge.registry().Find(NativeDeviceUtil::kClassName), &NativeStandIns::device());
    EXPECT_EQ(CountLogs(LogType::Error), 0);
}

TEST_F(PlatformInstall, TheAccessorsFillABridgeMadeBeforeTheInstall) {
    const auto saved = NativeBridge::standIns();
    NativeBridge::SetStandIns({});
    // The current bridge was filled already, so a new engine is needed to get an empty one.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    NativeBridge& bridge = NativeBridge::Instance();
    EXPECT_FALSE(bridge.IsKnown(NativeDeviceUtil::kClassName));
    NativeDeviceUtil& device = NativeStandIns::device(bridge);
    EXPECT_EQ(bridge.registry().Find(NativeDeviceUtil::kClassName), &device);
    EXPECT_TRUE(bridge.IsKnown(NativeAdsManager::kClassName));
    EXPECT_EQ(bridge.registry().size(), 3u);
    NativeBridge::SetStandIns(saved);
}

}  // namespace
