#pragma once

namespace engine {
class Button;
}

// The hidden-gesture manager (devtools/EggManager) as the settings screen sees it: the tool
// button handed over at each opening, and the watch switched on while the screen is open. With
// no manager the button stays as content left it and no tap is watched.
class EggManagerPort {
public:
    virtual ~EggManagerPort() = default;

    virtual void InitEggManager(engine::Button* /*button*/) {}
    virtual void SetWatching(bool /*on*/) {}
};
