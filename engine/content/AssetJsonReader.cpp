/*
 * Reads typed fields from one JSON object and copes with absent or unusable ones. The getters look
 * keys up through Find: a missing key quietly gives the fallback or null, while a wrong type goes
 * through WrongType to Error, which logs it with the context and counts it. Reading continues
 * after an error, so one pass can report several bad fields.
 */
#include "engine/content/AssetJsonReader.h"

#include <cmath>
#include <limits>

#include "engine/system/Log.h"

namespace engine {

// Only a pointer to the object is kept, so the JSON must outlive the reader.
AssetJsonReader::AssetJsonReader(const nlohmann::json& object, std::string context) : context_(std::move(context)) {
    if (object.is_object()) object_ = &object;
    else Error("expected a JSON object");
}

// A key holding a JSON null is found, so the getters report a wrong type instead of treating it as
// absent.
const nlohmann::json* AssetJsonReader::Find(std::string_view key) const {
    if (!object_) return nullptr;
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool AssetJsonReader::Has(std::string_view key) const { return Find(key) != nullptr; }

void AssetJsonReader::Error(std::string_view message) {
    ++errors_;
    Log::Error(context_ + ": " + std::string(message));
}

void AssetJsonReader::WrongType(std::string_view key, const char* expected) {
    Error("field \"" + std::string(key) + "\" is not " + expected);
}

float AssetJsonReader::Float(std::string_view key, float fallback) {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        WrongType(key, "a number");
        return fallback;
    }
    const float f = static_cast<float>(v->get<double>());
    // A number beyond the float range, such as 1e39, becomes infinity in the cast and is refused
    // here.
    if (!std::isfinite(f)) {
        WrongType(key, "a finite float");
        return fallback;
    }
    return f;
}

int AssetJsonReader::Int(std::string_view key, int fallback) {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (v->is_number_integer() || v->is_number_unsigned() || v->is_number_float()) {
        const double d = v->get<double>();
        // Whole floats are accepted: 3.0 gives 3, while 3.5 is refused. The range is tested before
        // the cast because converting an out-of-range double to int is undefined.
        if (d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<int>::min()) &&
            d <= static_cast<double>(std::numeric_limits<int>::max()))
            return static_cast<int>(d);
    }
    WrongType(key, "a 32-bit integer");
    return fallback;
}

bool AssetJsonReader::Bool(std::string_view key, bool fallback) {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    // The numbers 0 and 1 are not taken as booleans.
    if (!v->is_boolean()) {
        WrongType(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string AssetJsonReader::String(std::string_view key, std::string fallback) {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        WrongType(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

const nlohmann::json* AssetJsonReader::Array(std::string_view key) {
    const nlohmann::json* v = Find(key);
    if (v && !v->is_array()) {
        WrongType(key, "an array");
        return nullptr;
    }
    return v;
}

const nlohmann::json* AssetJsonReader::Object(std::string_view key) {
    const nlohmann::json* v = Find(key);
    if (v && !v->is_object()) {
        WrongType(key, "an object");
        return nullptr;
    }
    return v;
}

}  // namespace engine
