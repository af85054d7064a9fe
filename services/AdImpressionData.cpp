/*
 * Turns an impression report's JSON text and its amounts into checked values, returning nothing
 * for input that does not fit.
 */
#include "services/AdImpressionData.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

std::optional<AdImpressionData> AdImpressionData::Parse(std::string_view json) {
    // The false turns parse exceptions off; broken text comes back as a discarded value, tested
    // next.
    const nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
    if (report.is_discarded() || !report.is_object()) return std::nullopt;
    AdImpressionData data;
    auto read = [&report](const char* name, std::string& out) {
        auto it = report.find(name);
        if (it == report.end() || it->is_null()) return true;  // a missing member stays empty
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!read("adtype", data.adtype) || !read("networkName", data.networkName) ||
        !read("placementId", data.placementId) || !read("ecpm", data.ecpm) || !read("scenes", data.scenes))
        return std::nullopt;
    return data;
}

std::optional<float> AdImpressionData::ParseAmount(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // from_chars takes no "+" and reads "inf" and "nan": both are refused below.
    float value = 0.0f;
    // The whole text must be used up: 12.5 with blanks around it gives 12.5 and 1e3 gives 1000,
    // while 12,5 stops at the comma and is refused. A number too large for a float is refused
    // through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value < 0.0f) return std::nullopt;
    return value + 0.0f;  // no negative zero
}
