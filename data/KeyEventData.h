#pragma once

#include <string>

#include "data/RecordJson.h"

// One advert-revenue milestone rule of the remote configuration (keyEvents, by event key).
class KeyEventData {
public:
    int argx = 5;                   // revenue samples needed before the rule is judged
    int argn = 3;                   // samples taken
    std::string argntype = "pre";   // "pre": the first samples, "rand": random ones
    int argy = 10;                  // revenue threshold
    std::string argytype = "ever";  // "ever": each sample, "avg": their mean
    int argm = 24;                  // hours after registration within which the rule applies
    std::string tenjinname;
    std::string jlname;
    std::string fbname;

    static const RecordFields<KeyEventData>& Fields();
};
