#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/render/SpriteAtlas.h"

// Answers the late-binding requests for sprite atlases from the atlases the download queue holds
// ("ui/" + tag + ".sa"), or, for hot-update tags (holding "ilruntime"), from the task loader.
class AtlasLoader : public engine::Component {
public:
    using AtlasCallback = std::function<void(std::shared_ptr<const engine::SpriteAtlas>)>;

    // No callback (and the error "<tag> - Atlas is not ready .") when no held download has it.
    void RequestAtlas(std::string_view tag, const AtlasCallback& callback);
};
