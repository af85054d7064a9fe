#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/OrderedMap.h"

// Request signatures: the parameters sorted by name, joined as name=value, followed by the
// signing key, as lower-case hexadecimal MD5, added as "sign". Nothing in the game uses it; the
// server that checks the signatures lies outside. The signing key is a stored setting
// (kSecretKeyKey), never logged.
class APIValidation {
public:
    using Params = OrderedMap<std::string, std::string>;

    static constexpr const char* GameID = "1";
    static constexpr const char* kSecretKeyKey = "api_sign_key";
    // The signing key (the stored setting; "" when unset).
    static std::string SecretKey();

    // MD5 of name=value for each entry by name (byte order), then the key.
    static std::string CalSig(const Params& paras);
    // Adds "sign" and writes the query. A map that already holds "sign" is refused: "" and
    // unchanged, since the signature would cover itself.
    static std::string GetUrlParas(Params& paras);
    // name=value joined by "&" in the map's order; "avatar" is percent-encoded, every other
    // value goes in as it is (callers encode what needs it).
    static std::string GetUrl(const Params* paras);
    static std::string GetUrl(const Params& paras) { return GetUrl(&paras); }
    // The entries in signature order. Dormant: nothing calls it.
    static std::vector<std::pair<std::string, std::string>> DictionarySort(const Params& paras);
};
