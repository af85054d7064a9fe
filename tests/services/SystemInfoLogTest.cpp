// The hardware description written once when the component starts.
#include <string>
#include <vector>

#include "engine/system/Application.h"
#include "engine/system/SystemInfo.h"
#include "services/CSystemInfo.h"
#include "support/GameFixture.h"

namespace {

// Sets a device and two memory sizes through static setters, runs one CSystemInfo for two frames
// and compares its log lines with a fixed list.
class SystemInfoLog : public GameFixture {
protected:
    void TearDown() override {
        // These values are static and outlive the fixture, so without the resets a later test in
        // the same process would still see this device.
        engine::SystemInfo::Reset();
        engine::Application::ResetToDefaults();
        GameFixture::TearDown();
    }
};

TEST_F(SystemInfoLog, TenLinesInOrderOnceAtStart) {
    engine::SystemInfo::Device device;
    device.graphicsDeviceName = "Mali-G57";
    device.graphicsShaderLevel = 45;
    device.maxTextureSize = 8192;
    device.npotSupport = "Full";
    device.operatingSystem = "Android OS 11";
    device.processorType = "ARM64";
    device.processorCount = 8;
    device.processorFrequency = 2000;
    engine::SystemInfo::SetDevice(device);
    engine::Application::SetGraphicsMemorySize(1024);
    engine::Application::SetSystemMemorySize(3712);

    engine::SceneObject::Create("Info")->AddComponent<CSystemInfo>();
    engine_->Step();
    // The second frame would double the list if the component logged per frame.
    engine_->Step();

    std::vector<std::string> lines;
    // Searching backwards from position 0 makes rfind a starts-with test, which drops other log
    // output.
    for (const auto& l : logs_)
        if (l.type == engine::LogType::Log && l.text.rfind("Print:", 0) == 0) lines.push_back(l.text);
    // The two memory sizes come from Application, the other eight values from the device.
    const std::vector<std::string> expected = {
        "Print:graphicsDeviceName : Mali-G57", "Print:graphicsMemorySize : 1024",
        "Print:graphicsShaderLevel : 45",      "Print:maxTextureSize : 8192",
        "Print:npotSupport : Full",            "Print:operatingSystem : Android OS 11",
        "Print:processorType : ARM64",         "Print:processorCount : 8",
        "Print:processorFrequency : 2000",     "Print:systemMemorySize : 3712",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
