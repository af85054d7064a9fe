#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/CFunc.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// The localisation loader on the root object: a tab-separated text with a key column and one
// column per language (header cells start with the engine's language name). The table it reads
// is the run's (RunState::localizedText), so the screens read it as data (LocalText); lookups by
// integer key with numbered placeholders ("{0}", "{1}"...).
class GPLocalizeMgr : public engine::Component {
public:
    static GPLocalizeMgr* inst() { return _instance.Get(); }
    static void SetInst(GPLocalizeMgr* mgr) { _instance = mgr; }
    GPLocalizeMgr* OnInit();

    // Replaces the table with the parsed file.
    void InitData(std::string_view fileData);

    // The text of the key with its placeholders filled; "" for a missing key (no formatting then).
    template <typename... Ts>
    std::string GetLocalizedValue(int key, const Ts&... values) const {
        const std::map<int, std::string>& table = localizedText();
        auto found = table.find(key);
        if (found == table.end()) return missingTextString;
        if constexpr (sizeof...(Ts) == 0) {
            return Format(found->second, {});
        } else {
            return Format(found->second, {CFunc::ObjToStr(values)...});
        }
    }

    // The language part of resource paths.
    static std::string GetLang() { return "en"; }
    // The device language's engine name, read once.
    const std::string& systemLanguage();
    // The font asset for the device language.
    const std::string& CurFont();
    bool GetIsReady() const { return isReady; }

    // Composite formatting (TextFormat).
    static std::string Format(std::string_view text, const std::vector<std::string>& values);

    // The run's localisation table, key -> text.
    const std::map<int, std::string>& localizedText() const;
    bool isReady = false;
    std::string missingTextString;
    std::string _systemLanguage;
    std::string chineseFont;
    std::string thaiFont;
    std::string otherFont;
    std::string EditorLanguage = "ChineseSimplified";

private:
    static inline engine::Handle<GPLocalizeMgr> _instance;
};
