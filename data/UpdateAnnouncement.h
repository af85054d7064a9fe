/*
 * Holds one notice as two texts and an ordered text-to-text map, with a field table for JSON.
 */
#pragma once

#include <string>

#include "data/OrderedMap.h"
#include "data/RecordJson.h"

// The update notice, "update.json".
class UpdateAnnouncement {
public:
    std::string state;
    std::string update;
    OrderedMap<std::string, std::string> content;

    static const RecordFields<UpdateAnnouncement>& Fields();
};
