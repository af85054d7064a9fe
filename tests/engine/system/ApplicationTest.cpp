/*
 * Exercises the application facade: opened URLs, pause and focus messages, quitting, device
 * figures, folders and the frame rate. Messages travel from the Simulate calls to the listener
 * components, which record them in order, while Quit travels the other way, from a component's
 * Update to the engine's frame loop. The facade's settings and the folders are static and outlive
 * the engine of one test, so the fixture resets them after each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Application.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// Records each pause and focus message as a word, so that a test can compare the whole sequence.
// With quitAt left at -1 the listener does not ask to quit; a test sets it to the frame in which
// Update should.
class AppListener : public Component {
public:
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
    void Update() override {
        if (Time::frameCount() == quitAt) Application::Quit();
    }
    std::vector<std::string> heard;
    std::int64_t quitAt = -1;
};

// The initialiser runs before main, so the type is registered before any test adds the component.
const bool registered = TypeRegistry::Register<AppListener>("ApplicationTestListener").Done();

class ApplicationFacade : public EngineFixture {
protected:
    // The static settings are put back before the base class ends the test, so the next one starts
    // from the defaults.
    void TearDown() override {
        Application::ResetToDefaults();
        AppPaths::SetDataFolder({});
        AppPaths::SetPackagedFolder({});
        EngineFixture::TearDown();
    }
};

TEST_F(ApplicationFacade, UrlsAreRecordedAndNeverOpened) {
    const std::string url = "https://example.com/privacy?x=1;touch /tmp/opened-by-test";
    Application::OpenURL(url);
    Application::OpenURL("");
    // The URL is kept character for character, including the semicolon and what follows it. The
    // empty one draws a warning and is not recorded.
    EXPECT_EQ(Application::openedURLs(), (std::vector<std::string>{url}));
    EXPECT_TRUE(Logged(LogType::Log, "recorded, not opened"));
    EXPECT_TRUE(Logged(LogType::Warning, "empty URL"));
}

TEST_F(ApplicationFacade, PauseAndFocusReachTheActiveComponents) {
    auto* active = SceneObject::Create("a")->AddComponent<AppListener>();
    auto* disabled = SceneObject::Create("b")->AddComponent<AppListener>();
    auto* inactive = SceneObject::Create("c")->AddComponent<AppListener>();
    // Two ways of being out of play are covered: a disabled component on an active object, and an
    // enabled component on an inactive object.
    disabled->SetEnabled(false);
    inactive->gameObject()->SetActive(false);
    Application::SimulatePause(true);
    Application::SimulateFocus(false);
    EXPECT_FALSE(Application::isFocused());
    Application::SimulateFocus(true);
    Application::SimulatePause(false);
    EXPECT_TRUE(Application::isFocused());
    EXPECT_EQ(active->heard, (std::vector<std::string>{"pause", "blur", "focus", "resume"}));
    EXPECT_TRUE(disabled->heard.empty());
    EXPECT_TRUE(inactive->heard.empty());
}

TEST_F(ApplicationFacade, QuitStopsTheFrameLoopAfterTheCurrentFrame) {
    // Update asks to quit in frame 3. That frame is finished and no fourth begins, so the count
    // stays at 3 although ten were requested.
    SceneObject::Create("q")->AddComponent<AppListener>()->quitAt = 3;
    engine_->RunFrames(10);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_TRUE(engine_->quitRequested());
}

TEST_F(ApplicationFacade, DeviceFiguresFoldersAndFrameRate) {
    EXPECT_EQ(Application::platform(), "Android");
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::systemMemorySize(), 4096);
    EXPECT_EQ(Application::graphicsMemorySize(), 1024);
    Application::SetSystemMemorySize(2048);
    Application::SetGraphicsMemorySize(-1);
    EXPECT_EQ(Application::systemMemorySize(), 2048);
    // The negative size is refused with an error, and the earlier 1024 stays.
    EXPECT_EQ(Application::graphicsMemorySize(), 1024);
    EXPECT_TRUE(Logged(LogType::Error, "negative graphics memory size"));

    TempFolder data, packaged;
    AppPaths::SetDataFolder(data.Path());
    AppPaths::SetPackagedFolder(packaged.Path());
    EXPECT_EQ(Application::persistentDataPath(), data.Path().string());
    EXPECT_EQ(Application::streamingAssetsPath(), packaged.Path().string());

    Application::SetTargetFrameRate(30);
    // The rate is readable from both sides because setting it on Application also reaches Time.
    EXPECT_EQ(Time::targetFrameRate(), 30);
    EXPECT_EQ(Application::targetFrameRate(), 30);

    Application::SetSystemCopyBuffer("device-7");
    EXPECT_EQ(Application::systemCopyBuffer(), "device-7");
    Application::SetPlatform("LinuxPlayer");
    // Whether the platform is mobile follows from the platform name and is not a separate setting.
    EXPECT_FALSE(Application::isMobilePlatform());
    Application::ResetToDefaults();
    EXPECT_EQ(Application::platform(), "Android");
    EXPECT_EQ(Application::systemCopyBuffer(), "");
    EXPECT_EQ(Application::systemMemorySize(), 4096);
}

}  // namespace
