/*
 * Logs a fixed set of graphics, system and processor facts once, when the component starts, one
 * "label : value" line each, and keeps no state.
 */
#include "services/CSystemInfo.h"

#include <string>

#include "core/Fun.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/SystemInfo.h"

namespace {
// Registration by name is what lets a scene refer to this component; it has no fields or messages
// to declare.
const bool registered = engine::TypeRegistry::Register<CSystemInfo>("CSystemInfo").Done();

void Line(const std::string& label, const std::string& value) { Fun::Log(label + " : " + value); }
}  // namespace

void CSystemInfo::Start() {
    const engine::SystemInfo::Device& d = engine::SystemInfo::device();
    Line("graphicsDeviceName", d.graphicsDeviceName);
    // Both memory sizes come from their own SystemInfo functions, while the other values are read
    // from the device record.
    Line("graphicsMemorySize", std::to_string(engine::SystemInfo::graphicsMemorySize()));
    Line("graphicsShaderLevel", std::to_string(d.graphicsShaderLevel));
    Line("maxTextureSize", std::to_string(d.maxTextureSize));
    Line("npotSupport", d.npotSupport);
    Line("operatingSystem", d.operatingSystem);
    Line("processorType", d.processorType);
    Line("processorCount", std::to_string(d.processorCount));
    Line("processorFrequency", std::to_string(d.processorFrequency));
    Line("systemMemorySize", std::to_string(engine::SystemInfo::systemMemorySize()));
}
