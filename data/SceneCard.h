#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// Rows of the table package. Every column is text, also where it holds a number (readers parse
// it where they use it); a column the JSON lacks stays empty.

// One card of a restaurant's card table. Every column is text, numbers too.
class Card {
public:
    std::string id;
    std::string name;
    std::string type;
    std::string rare;
    std::string father;
    std::string num;
    std::string icon;
    std::string LEVEL;
    std::string bind;

    static const RecordFields<Card>& Fields();
};

// The card table of one restaurant (package entry "Cards2").
class SceneCard {
public:
    std::string sceneName;
    std::string sceneId;
    std::vector<Card> cardData;

    static const RecordFields<SceneCard>& Fields();
};
