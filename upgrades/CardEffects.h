#pragma once

#include <string>
#include <vector>

#include "data/SceneCard.h"

// What taking cards does to the game. Taking is one step: every card's change (records,
// furniture, buffs, diamonds, keys, the drawn marks and the open-draw flag) is made in memory
// and the player state is saved once, so a stop at any moment leaves each card taken whole or
// not at all. The scene's side (delivery boxes, staff, the HUD) follows from what was taken.
class CardEffects {
public:
    struct Outcome {
        Card card;
        // The card's change was made (false: its table row is missing, logged).
        bool applied = false;
        // Its id was recorded as drawn.
        bool recorded = false;
        // A new piece of furniture waits in a delivery box.
        bool newFurniture = false;
        // A staff member to place, by name.
        std::string newStaff;
        bool newDish = false;
        bool diamonds = false;
        bool buff = false;
        bool timedBuff = false;
        bool sceneKey = false;
        bool luckyCat = false;
    };

    // Takes the cards, in order, in the current restaurant; saves once. An empty list saves
    // nothing.
    static std::vector<Outcome> Take(const std::vector<Card>& cards);
    // Delivery boxes, staff and the HUD's readouts for what Take returned.
    static void ShowInScene(const std::vector<Outcome>& outcomes);

    // The furniture, staff and dish cards of a restaurant without their level-1 row, one line
    // each; empty when every such card can be applied.
    static std::vector<std::string> CheckRows(const std::string& scene);

private:
    static void Apply(Outcome& outcome);
    static void CardTutorial();
};
