/*
 * Collects typed report parameters and writes them as JSON or as a flat comma list. Every way of
 * adding ends in Set, which keeps keys unique and in order of first use, and both writers walk
 * that same list. Floats go through ShortestText in either form, so a number has the same digits
 * in both.
 */
#include "services/AnalyticsParams.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// Without a format or precision, to_chars gives the fewest digits that read back as the same
// float: 0.1f becomes "0.1". Such text is far shorter than 64 characters, so the error code is not
// examined. The buffer is not null-terminated; result.ptr marks its end.
std::string ShortestText(float number) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

nlohmann::ordered_json ToJsonValue(const AnalyticsParams::Value& value) {
    if (const int* i = std::get_if<int>(&value)) return *i;
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const float* f = std::get_if<float>(&value)) {
        if (!std::isfinite(*f)) return nullptr;
        // The double nearest the float's shortest text is written as that text.
        const std::string text = ShortestText(*f);
        double d = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        return d;
    }
    // Text is the one alternative left here, so std::get cannot throw for a wrong type.
    return std::get<std::string>(value);
}

}  // namespace

AnalyticsParams::AnalyticsParams(std::initializer_list<std::pair<std::string, Value>> entries) {
    // Going through Set means that of two entries with the same key the later value wins.
    for (const auto& [key, value] : entries) Set(key, value);
}

AnalyticsParams& AnalyticsParams::Add(std::string key, int value) { return Set(std::move(key), Value(value)); }
AnalyticsParams& AnalyticsParams::Add(std::string key, float value) { return Set(std::move(key), Value(value)); }
AnalyticsParams& AnalyticsParams::Add(std::string key, bool value) { return Set(std::move(key), Value(value)); }
AnalyticsParams& AnalyticsParams::Add(std::string key, std::string value) {
    return Set(std::move(key), Value(std::move(value)));
}

AnalyticsParams& AnalyticsParams::Set(std::string key, Value value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            // The new value may be of another type, which also changes the type word in the flat
            // form.
            entry.second = std::move(value);
            return *this;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::vector<std::string> AnalyticsParams::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

std::string AnalyticsParams::ToJson() const {
    // ordered_json keeps insertion order where the plain json type would sort the keys. Starting
    // from object() makes an empty list an object and not null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : entries_) object[key] = ToJsonValue(value);
    // Texts from tables may hold broken UTF-8; replace it rather than throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Each entry adds exactly three fields. Since nothing is escaped, a key or text containing a comma
// would shift the fields after it, so values for this form must be free of commas.
std::string AnalyticsParams::ToFlat() const {
    std::string out;
    for (const auto& [key, value] : entries_) {
        if (!out.empty()) out += ',';
        out += key;
        out += ',';
        out += TypeWord(value);
        out += ',';
        out += ValueText(value);
    }
    return out;
}

std::string AnalyticsParams::ValueText(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    // A float that is not finite comes out as a word such as "inf" or "nan" here, whereas ToJson
    // writes null.
    if (const float* f = std::get_if<float>(&value)) return ShortestText(*f);
    return std::get<std::string>(value);
}

const char* AnalyticsParams::TypeWord(const Value& value) {
    if (std::holds_alternative<int>(value)) return "int";
    if (std::holds_alternative<float>(value)) return "float";
    if (std::holds_alternative<bool>(value)) return "bool";
    return "string";
}
