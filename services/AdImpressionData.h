#pragma once

#include <optional>
#include <string>
#include <string_view>

// One impression report of the native advert layer, every member text as the layer sends it.
class AdImpressionData {
public:
    std::string adtype;  // "reward", "inter"; others are not counted
    std::string networkName;
    std::string placementId;
    std::string ecpm;
    std::string scenes;

    // The report read from its JSON text; nothing when the text is not a JSON object or a
    // member is not text.
    static std::optional<AdImpressionData> Parse(std::string_view json);

    // An advert amount (eCPM, revenue) read without the locale: a plain decimal number, finite
    // and not negative, surrounding blanks allowed. Nothing for anything else, so that no NaN or
    // infinity can reach the player state and make its save unreadable.
    static std::optional<float> ParseAmount(std::string_view text);
};
