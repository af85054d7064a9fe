#pragma once

#include <string>

#include "data/RecordJson.h"

// One versioned resource (package entry "verres").
class VerResData {
public:
    std::string resurl;
    int ver = 0;

    static const RecordFields<VerResData>& Fields();
};
