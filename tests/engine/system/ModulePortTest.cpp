/*
 * Checks the ports through which lower modules reach higher ones without depending on them. A port
 * answers with its base class until a receiver is bound, then forwards each call to that receiver
 * until it is unbound. The first test shows this with a port of its own, the ModulePorts tests
 * follow two real connections in a running engine, and the last test covers Application's calls
 * while no engine exists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/system/Application.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"
#include "engine/ui/Screen.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// A port of the test's own; its base answers "no value".
class CounterPort {
public:
    virtual ~CounterPort() = default;
    virtual int Next() { return 0; }
};

class Counter final : public CounterPort {
public:
    int Next() override { return ++count; }
    // Public so that the test can see how many calls really arrived at this object.
    int count = 0;
};

TEST(ModulePort, AnUnboundPortAnswersAsItsBaseAndABoundOneReachesItsReceiver) {
    EXPECT_EQ(ModulePort<CounterPort>::Get().Next(), 0);
    Counter counter;
    EXPECT_TRUE(ModulePort<CounterPort>::Bind(counter));
    EXPECT_EQ(ModulePort<CounterPort>::Get().Next(), 1);
    EXPECT_EQ(ModulePort<CounterPort>::Get().Next(), 2);
    // The port refers to `counter` itself, not to a copy, and `counter` lives on this test's
    // stack. It has to be unbound before it goes out of scope.
    ModulePort<CounterPort>::Unbind();
    EXPECT_EQ(ModulePort<CounterPort>::Get().Next(), 0);
    EXPECT_EQ(counter.count, 2);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lower modules reach the higher ones through the ports those bind: a log line names its
// object, the cameras see the UI's screen.
class ModulePorts : public EngineFixture {};

TEST_F(ModulePorts, ALogLineNamesTheObjectItIsAboutByItsInstanceId) {
    TempFolder folder;
    ASSERT_TRUE(Log::OpenFile((folder / "log.txt").string()));
    SceneObject* object = SceneObject::Create("Named");
    Log::Warning("about the object", object);
    Log::Warning("about nothing");
    // Closed before reading, so that ReadAll finds both lines in the file.
    Log::CloseFile();
    const std::string text = ReadAll(folder / "log.txt");
    EXPECT_NE(text.find("[Warning] (#" + std::to_string(object->GetInstanceID()) + ") about the object\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Warning] about nothing\n"), std::string::npos) << text;
}

TEST_F(ModulePorts, CamerasMapToTheScreenTheUiKeeps) {
    Camera::SetScreenSize(640, 480);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);
    // The size is now set from the other side. Both directions must agree, because there is one
    // stored size and not a copy in each class.
    Screen::SetResolution(800, 600);
    EXPECT_EQ(Camera::screenWidth(), 800);
    EXPECT_EQ(Camera::screenHeight(), 600);
}

// Without a running engine the application's calls are refused with a warning, as before there was
// a port between them.
TEST(ApplicationWithoutEngine, CallsThatNeedTheEngineWarnAndChangeNothing) {
    ASSERT_EQ(Engine::Get(), nullptr);
    int warnings = 0;
    const int id = Log::Subscribe([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Warning && text.find("no engine is running") != std::string::npos) ++warnings;
    });
    // The test asks for the opposite of the current focus, so a call that wrongly took effect
    // would be visible below.
    const bool focused = Application::isFocused();
    Application::Quit();
    Application::SimulatePause(true);
    Application::SimulateFocus(!focused);
    // The listener captures `warnings` by reference and must be gone before this function returns.
    Log::Unsubscribe(id);
    // One warning each from Quit, SimulatePause and SimulateFocus; reading isFocused above adds
    // none.
    EXPECT_EQ(warnings, 3);
    EXPECT_EQ(Application::isFocused(), focused);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
