#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
struct AudioMixerGroup;
}
class CWebRequest;
class NetLiving;
class gameRoot;

// The calls the records still make to the root object and the audio manager, until those become
// reads of the run state; the root object binds them when the program starts
// (gameRoot::BindHooks). Everything else the records tell or ask the layers above goes through
// ports (data/Port.h) and announcements (data/Announcements.h). An unbound hook does what the
// missing subsystem would: nothing, or no value.
struct RuleHooks {
    static RuleHooks& Get();

    // ---- Records -> the root object ----
    // The root object's upload component; null when there is none.
    std::function<CWebRequest*()> uploader;
    // The root object's account facade (HeroPlayer); null when there is none.
    std::function<NetLiving*()> hero;
    // The root object's advertising account id (googleId).
    std::function<std::string(const gameRoot&)> accountId;
    // The root object's low-memory verdict; no value when there is no root object.
    std::function<std::optional<bool>()> lowMemory;
    // The mixer group sound effects play through (the audio manager's); null when there is none.
    std::function<std::shared_ptr<engine::AudioMixerGroup>()> effectSoundGroup;
    // The game server's base address and its save-store path (globalData).
    std::function<std::string()> gameServerUrl;
    std::function<std::string()> gameDbPath;
};
