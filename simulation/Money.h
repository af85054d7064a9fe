#pragma once

#include "engine/object/Component.h"

// One bill of a money stack.
class Money : public engine::Component {
public:
    int _money = 0;
    // How much a bill raises the stack (set on the template).
    float _height = 0.05f;

    void Init(int value) { _money = value; }
};
