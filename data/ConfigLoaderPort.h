#pragma once

#include <string_view>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

// What the records and the screens ask of the configuration loader (receiver: start-up's XMLRoot). Unbound, there
// is no loaded template.
class ConfigLoaderPort {
public:
    virtual ~ConfigLoaderPort() = default;
    // The sound template loaded under that name from the sound bundle; none for an unknown name.
    virtual engine::Handle<engine::SceneObject> SoundTemplate(std::string_view) const { return {}; }
    // The network-error panel's retry: the remote configuration is requested again and the retry
    // counted. False (nothing asked) while a request is already under way, or with no loader.
    virtual bool RetryConfig() { return false; }
};
