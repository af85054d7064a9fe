#pragma once

#include <string>
#include <vector>

// The localisation table (startup/GPLocalizeMgr) as the services reach it. Without a table every
// text is "".
class LocalizeMgrPort {
public:
    virtual ~LocalizeMgrPort() = default;
    // The text of the key with "{0}", "{1}"... filled from the values; "" for a missing key.
    virtual std::string LocalizedText(int /*key*/, const std::vector<std::string>& /*values*/) { return {}; }
};
