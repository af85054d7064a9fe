#pragma once

#include <string>

// A bool animator parameter by name and the value to give it.
struct BoolData {
    std::string name;
    bool data = false;
};
