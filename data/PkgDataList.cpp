/*
 * Reads and writes the version lists as JSON. The text overload parses and hands over to the
 * object overload, which builds the list member by member and gives it back only if every member
 * it reads fits; one bad entry discards the whole list.
 */
#include "data/PkgDataList.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/CFunc.h"
#include "engine/system/BoundedJson.h"

namespace {

// A version: a JSON integer in the int range or a text holding one. Missing or null keeps 0.
bool ReadVersion(const nlohmann::json& object, const char* key, int& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        // The value is taken in 64 bits first, so 3000000000 is refused instead of being narrowed
        // to a wrong int.
        if (v >= INT32_MIN && v <= INT32_MAX) {
            out = static_cast<int>(v);
            return true;
        }
    } else if (it->is_string()) {
        if (auto v = CFunc::ParseInt32(it->get_ref<const std::string&>())) {
            out = *v;
            return true;
        }
    }
    // Out-of-range integers, texts that do not parse and other kinds such as 3.0 or true all end
    // here, with out unchanged.
    error = std::string("\"") + key + "\" is not an integer: " + engine::BoundedJson::Describe(*it);
    return false;
}

}  // namespace

std::optional<PkgDataList> PkgDataList::FromJson(std::string_view text, std::string* error) {
    auto json = engine::BoundedJson::Parse<nlohmann::json>(text, error);  // says where the text went wrong
    if (!json) return std::nullopt;
    return FromJson(*json, error);
}

std::optional<PkgDataList> PkgDataList::FromJson(const nlohmann::json& json, std::string* error) {
    std::string why;
    // The message is gathered in why because ReadVersion needs a string to write to even when the
    // caller passed no error pointer.
    auto fail = [&]() -> std::optional<PkgDataList> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!json.is_object()) {
        why = "expected a JSON object, got " + std::string(json.type_name());
        return fail();
    }
    PkgDataList list;
    if (!ReadVersion(json, "ver", list.ver, why)) return fail();
    auto datas = json.find("datas");
    if (datas != json.end() && !datas->is_null()) {
        if (!datas->is_array()) {
            why = "\"datas\" is not an array";
            return fail();
        }
        for (std::size_t i = 0; i < datas->size(); ++i) {
            const auto& item = (*datas)[i];
            if (!item.is_object()) {
                why = "\"datas\"[" + std::to_string(i) + "] is not an object";
                return fail();
            }
            PkgData data;
            if (!ReadVersion(item, "ver", data.ver, why)) {
                // Puts the entry's position in front of the reason, so a bad version in the third
                // entry is reported under "datas"[2].
                why = "\"datas\"[" + std::to_string(i) + "]: " + why;
                return fail();
            }
            auto url = item.find("resurl");
            if (url != item.end() && !url->is_null()) {
                if (!url->is_string()) {
                    why = "\"datas\"[" + std::to_string(i) + "]: \"resurl\" is not a text";
                    return fail();
                }
                data.resurl = url->get<std::string>();
            }
            list.datas.push_back(std::move(data));
        }
    }
    return list;
}

nlohmann::json PkgDataList::ToJson() const {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    nlohmann::json datasJson = nlohmann::json::array();
    for (const auto& d : datas) datasJson.push_back({{"ver", d.ver}, {"resurl", d.resurl}});
    return {{"ver", ver}, {"datas", std::move(datasJson)}};
}
