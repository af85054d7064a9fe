#pragma once

#include "engine/object/Component.h"

// Writes the device's hardware description to the log when it starts; the scene places it.
class CSystemInfo : public engine::Component {
public:
    void Start() override;
};
