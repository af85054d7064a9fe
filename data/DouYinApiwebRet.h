#pragma once

#include <nlohmann/json.hpp>

// The short-video platform's reply envelope.
class DouYinApiwebRet {
public:
    nlohmann::json data = nlohmann::json::object();
    nlohmann::json extra = nlohmann::json::object();
};
