#pragma once

#include "engine/object/Component.h"

// Rescales a hand-placed position for canvases taller than the 1920-unit design height: once,
// when it starts, the local position is multiplied by UIHeight / 1920. The height is the one of
// the screen's final reference resolution, also when this starts before the canvas is set up.
class UIFixed : public engine::Component {
public:
    void Start() override;
    bool applied() const { return applied_; }

private:
    bool applied_ = false;
};
