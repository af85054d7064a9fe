#pragma once

#include <string>

namespace engine {

// The device's hardware as the game can ask for it. There is no phone here: every figure is a
// settable value describing the headless stand-in; the memory sizes are Application's.
class SystemInfo {
public:
    struct Device {
        std::string graphicsDeviceName = "Headless";
        int graphicsShaderLevel = 0;
        int maxTextureSize = 0;
        std::string npotSupport = "None";
        std::string operatingSystem = "Headless";
        std::string processorType = "Virtual";
        int processorCount = 1;
        // Megahertz.
        int processorFrequency = 0;
    };

    static const Device& device();
    static void SetDevice(Device device);
    // Back to the stand-in's figures.
    static void Reset();

    static int graphicsMemorySize();
    static int systemMemorySize();
};

}  // namespace engine
