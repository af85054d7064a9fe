#pragma once

#include <string>
#include <typeindex>

// A type's name for logs and object names: the registered component name, else the class name.
class TypeName {
public:
    static std::string Of(std::type_index type);
};
