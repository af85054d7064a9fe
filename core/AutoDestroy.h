#pragma once

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"

// Destroys its object `_delayTime` seconds (scaled) after it starts.
class AutoDestroy : public engine::Component {
public:
    float _delayTime = 3.0f;

    void Start() override;
    engine::Routine DelayDestroy();
};
