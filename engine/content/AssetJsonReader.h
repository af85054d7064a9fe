#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Reads the fields of one JSON object of an asset description (clips, controllers, mixers...).
// A field of the wrong type is logged as an error naming the asset and the field, and the
// fallback is used, so a content mistake never stops the load.
class AssetJsonReader {
public:
    AssetJsonReader(const nlohmann::json& object, std::string context);

    // False (after logging) when the value is not a JSON object; every read then gives fallbacks.
    bool IsObject() const { return object_ != nullptr; }
    bool Has(std::string_view key) const;

    float Float(std::string_view key, float fallback);
    int Int(std::string_view key, int fallback);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string fallback = {});
    // The array or object under key; null when absent (silently) or of another type (logged).
    const nlohmann::json* Array(std::string_view key);
    const nlohmann::json* Object(std::string_view key);

    // Logs "<context>: message" as an error and remembers that something was wrong.
    void Error(std::string_view message);
    bool hadErrors() const { return errors_ > 0; }
    const std::string& context() const { return context_; }

private:
    const nlohmann::json* Find(std::string_view key) const;
    void WrongType(std::string_view key, const char* expected);

    const nlohmann::json* object_ = nullptr;
    std::string context_;
    int errors_ = 0;
};

}  // namespace engine
