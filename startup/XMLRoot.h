#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "startup/WWWRequest.h"

// The remote-configuration loader on the root object. It holds the two anchors of the game
// clock (Fun::GetServerDate) and loads the base resources (the localisation table) first.
class XMLRoot : public engine::Component {
public:
    // The registered loader; null before OnInit or once it is destroyed.
    static XMLRoot* inst() { return _instance.Get(); }
    // Registers this component as inst and starts loading the base resources.
    XMLRoot* OnInit();

    // The device's local time when the loader was made; the server's "Date" once a reply brings one.
    DateTime serverTime = DateTime::Now();
    // Engine game time at which the configuration reply arrived; 0 until then.
    float startTime = 0.0f;

    // ---- Base resources ----
    // Name -> packaged path.
    std::map<std::string, std::string> loadDict{{"lang", "Lang/MultiLanguage.txt"}};
    // Names still to load.
    std::vector<std::string> loadList;
    // A base resource is on its way.
    bool loadxmling = false;

    // The download queue's callback; the name comes back as the value.
    void callbackLoadBase(const WWWRequestPtr& www, const std::any& sStyle);
    void readLangXml(std::string_view txt);

    // ---- Read by the loaders ----
    // Resource path -> version, from the package's "verres" entry.
    std::map<std::string, int, std::less<>> verResDict;
    std::optional<int> VerResVersion(std::string_view resurl) const;
    // Module versions of the hot-update layout (the configuration's "hotvers").
    std::map<std::string, int, std::less<>> hotvers;
    std::optional<int> HotVersion(std::string_view module) const;

private:
    engine::Routine LoadBaseRes();
    static void BaseResourcesDone();

    static inline engine::Handle<XMLRoot> _instance;
};
