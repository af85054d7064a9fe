#pragma once

#include <string>

// A float animator parameter by name and the value to give it.
struct FloatData {
    std::string name;
    float data = 0.0f;
};
