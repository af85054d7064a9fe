/*
 * Holds one process-wide device record, created with its defaults on first use. Setting or
 * resetting assigns into the same object, so references handed out earlier show the new figures.
 */
#include "engine/system/SystemInfo.h"

#include <utility>

#include "engine/system/Application.h"

namespace engine {

namespace {
SystemInfo::Device& State() {
    static SystemInfo::Device device;
    return device;
}
}  // namespace

const SystemInfo::Device& SystemInfo::device() { return State(); }
void SystemInfo::SetDevice(Device device) { State() = std::move(device); }
void SystemInfo::Reset() { State() = Device{}; }
int SystemInfo::graphicsMemorySize() { return Application::graphicsMemorySize(); }
int SystemInfo::systemMemorySize() { return Application::systemMemorySize(); }

}  // namespace engine
