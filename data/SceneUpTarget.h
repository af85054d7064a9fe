#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// Rows of the table package. Every column is text, also where it holds a number (readers parse
// it where they use it); a column the JSON lacks stays empty.

// One score milestone: the target score at a card count, and the money one diamond buys there.
class UpTarget {
public:
    std::string cardNum;
    std::string target;
    std::string exchange;

    static const RecordFields<UpTarget>& Fields();
};

// The score targets of one restaurant (package entry "Target2").
class SceneUpTarget {
public:
    std::string sceneName;
    std::string sceneId;
    std::vector<UpTarget> TargetData;

    static const RecordFields<SceneUpTarget>& Fields();
};
