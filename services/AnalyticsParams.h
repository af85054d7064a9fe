#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The parameters of one analytics report: text keys to 32-bit integers, single-precision numbers,
// booleans or texts, kept in the order they were added. Two written forms reach the native layer:
// a JSON object, and the flat form of the conversion events ("key,type,value,..." without escapes).
class AnalyticsParams {
public:
    using Value = std::variant<int, float, bool, std::string>;

    AnalyticsParams() = default;
    AnalyticsParams(std::initializer_list<std::pair<std::string, Value>> entries);

    AnalyticsParams& Add(std::string key, int value);
    AnalyticsParams& Add(std::string key, float value);
    AnalyticsParams& Add(std::string key, bool value);
    AnalyticsParams& Add(std::string key, std::string value);
    AnalyticsParams& Add(std::string key, const char* value) { return Add(std::move(key), std::string(value)); }
    // A key added twice keeps its first place and takes the new value.
    AnalyticsParams& Set(std::string key, Value value);
    void Clear() { entries_.clear(); }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }
    std::vector<std::string> Keys() const;

    // {"level":3,"result":true}; an empty map is "{}". A float is written as its shortest text
    // (0.3, not 0.30000001192092896); a number that is not finite as null, so the text stays JSON.
    std::string ToJson() const;
    // level,int,3,result,bool,True; an empty map is "".
    std::string ToFlat() const;

    // The ordinary text of a value: 3, 0.5, True/False, the text itself.
    static std::string ValueText(const Value& value);
    // "int", "float", "bool" or "string".
    static const char* TypeWord(const Value& value);

private:
    std::vector<std::pair<std::string, Value>> entries_;
};
