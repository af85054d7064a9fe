/*
 * Signs a parameter map and turns it into a query string: GetUrlParas() hashes the map through
 * CalSig(), stores the result in the caller's map as "sign", then has GetUrl() write everything
 * out.
 */
#include "services/APIValidation.h"

#include <algorithm>

#include "core/CFunc.h"
#include "core/Fun.h"

std::string APIValidation::SecretKey() { return CFunc::PPGetString(kSecretKeyKey); }

std::vector<std::pair<std::string, std::string>> APIValidation::DictionarySort(const Params& paras) {
    std::vector<std::pair<std::string, std::string>> sorted(paras.begin(), paras.end());
    // By byte, whatever the device's language: the server must compute the same text.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

std::string APIValidation::CalSig(const Params& paras) {
    std::string text;
    // No separator stands between entries: b=2 and a=1 with the key K are hashed as a=1b=2K.
    // Values go in raw here, so an avatar is hashed before percent-encoding, not as it appears in
    // the query.
    for (const auto& [name, value] : DictionarySort(paras)) text += name + "=" + value;
    text += SecretKey();
    return CFunc::CommonMD5(text);
}

std::string APIValidation::GetUrlParas(Params& paras) {
    if (paras.contains(std::string("sign"))) {
        Fun::LogWarning("APIValidation: the parameters already hold \"sign\"; not signed");
        return "";
    }
    const std::string sign = CalSig(paras);
    paras.insert_or_assign(std::string("sign"), sign);
    return GetUrl(paras);
}

std::string APIValidation::GetUrl(const Params* paras) {
    if (!paras || paras->empty()) return "";
    std::string query;
    for (const auto& [name, value] : *paras) {
        if (!query.empty()) query += "&";
        query += name + "=" + (name == "avatar" ? CFunc::WSQUrlEncode(value) : value);
    }
    return query;
}
