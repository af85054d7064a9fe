#pragma once

#include <string>

#include <nlohmann/json.hpp>

// An action record of a web bridge; nothing uses it.
class JsBridgeData {
public:
    std::string action;
    nlohmann::json data = nlohmann::json::object();
};
