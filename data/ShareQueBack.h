#pragma once

#include <any>
#include <functional>
#include <string>

// The reply callback of the short-video platform client (ShareApi): state ("success", "error",
// "jsonError" or "netError"), message, data (the reply's data object on success) and the
// caller's custom parameter.
using ShareQueBack =
    std::function<void(const std::string& state, const std::string& msg, const std::any& data, const std::any& custom)>;
