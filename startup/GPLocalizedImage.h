#pragma once

#include <string>

#include "engine/object/Component.h"

// Shows one of two pictures on its image: the Chinese one on a Chinese device, else the other.
class GPLocalizedImage : public engine::Component {
public:
    void Start() override;

    std::string cnImg;
    std::string enImg;
};
