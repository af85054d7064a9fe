#pragma once

#include <string>
#include <vector>

// The localised text of a key, read from the run's localisation table (RunState::localizedText,
// which start-up's GPLocalizeMgr loads). Every layer reads its texts here.
class LocalText {
public:
    // The text with its escapes formatted; "" for a missing key or before the table has loaded.
    static std::string Get(int key);
    // The same with "{0}", "{1}"... filled from the values.
    static std::string Get(int key, const std::vector<std::string>& values);
};
