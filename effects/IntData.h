#pragma once

#include <string>

// An int animator parameter by name and the value to give it.
struct IntData {
    std::string name;
    int data = 0;
};
