#pragma once

#include <string>
#include <vector>

#include "data/OrderedMap.h"
#include "data/RecordJson.h"

// One event of the package entry "keyevents".
class KeyEventList {
public:
    std::string eventName = "inter_num";
    std::string eventOperators = "≥";
    float eventNum = 3.0f;
    float value = 0.0f;

    static const RecordFields<KeyEventList>& Fields();
};

// One element of the list "unlockmb" of the package entry "keyevents".
class UnlockMB {
public:
    std::string packageName;
    int rt_unlock = 0;
    int tex_unloc = 0;

    static const RecordFields<UnlockMB>& Fields();
};

// One element of the list "keyevents" of the package entry of the same name; the loader keeps the
// one of the app's package. Nothing reads them afterwards.
class KeyEvents {
public:
    int id = 1;
    std::string packageName;
    int eventHourTime = 8;
    std::string eventToken = "key_event";
    OrderedMap<std::string, std::vector<KeyEventList>> events;

    static const RecordFields<KeyEvents>& Fields();
};
