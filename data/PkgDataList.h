#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One listed file of the "verjsons" and "verres" entries.
struct PkgData {
    int ver = 0;
    std::string resurl;
};

// The shape of the "verjsons" and "verres" entries: {"ver": 1, "datas": [{"ver": 3, "resurl": "Cards2.json"}]}.
// Missing members keep their defaults; a version may be a JSON integer or an integer text.
struct PkgDataList {
    int ver = 0;
    std::vector<PkgData> datas;

    // Nothing on a JSON error or a member of the wrong kind; *error says what and where.
    static std::optional<PkgDataList> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<PkgDataList> FromJson(const nlohmann::json& json, std::string* error = nullptr);
    nlohmann::json ToJson() const;
};
