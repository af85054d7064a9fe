#pragma once

#include <string>

// The localised text of a key, read from the run's localisation table (RunState::localizedText,
// which start-up's GPLocalizeMgr loads). Every layer reads its texts here.
class LocalText {
public:
    // The text with its escapes formatted; "" for a missing key or before the table has loaded.
    static std::string Get(int key);
};
