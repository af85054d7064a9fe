#pragma once

#include <functional>
#include <memory>

namespace engine {
struct AudioMixerGroup;
}

// The one call the records still make to the audio manager; the root object binds it when the
// program starts (gameRoot::BindHooks). Everything else the records tell or ask the layers above
// goes through ports (data/Port.h), announcements (data/Announcements.h) or plain reads of the
// run state. Unbound, sounds play through no group.
struct RuleHooks {
    static RuleHooks& Get();

    // The mixer group sound effects play through (the audio manager's); null when there is none.
    std::function<std::shared_ptr<engine::AudioMixerGroup>()> effectSoundGroup;
};
