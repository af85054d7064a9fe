#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/SceneCard.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// What taking cards does to the game. Taking is one step: every card's change (records,
// furniture, buffs, diamonds, keys, the drawn marks and the open-draw flag) is made in memory
// and the player state is saved once, so a stop at any moment leaves each card taken whole or
// not at all. The scene's side (delivery boxes, staff, the HUD) follows from what was taken.
class CardEffects {
public:
    // What the HUD's buttons need after a card: the second tutorial draw shows the staff button
    // alone, the first shows nothing yet, every other card has the buttons checked again.
    enum class Buttons { Keep, StaffButton, CheckAll };

    // Who takes the cards. The developer panel grants them outside a draw: furniture is placed
    // at once (no delivery box), the key does not mark the restaurant's key as obtained, and the
    // draw's tutorial steps, analytics and open-draw flag are left alone.
    enum class Via { Draw, DeveloperPanel };

    struct Outcome {
        Card card;
        // The card's change was made (false: its table row is missing, logged).
        bool applied = false;
        // Its id was recorded as drawn.
        bool recorded = false;
        // A new piece of furniture waits in a delivery box.
        bool newFurniture = false;
        // The piece is placed at once: its slot (by the card's id) is unlocked in the scene.
        int placeNow = 0;
        // A staff member to place, by name.
        std::string newStaff;
        bool newDish = false;
        bool diamonds = false;
        bool buff = false;
        bool timedBuff = false;
        bool sceneKey = false;
        bool luckyCat = false;
        Buttons buttons = Buttons::Keep;
    };

    // Registers an announcement view with the HUD element it flies to when the draw closes.
    using AddHint = std::function<void(engine::SceneObject*, engine::Transform*)>;

    // Takes the cards, in order, in the current restaurant; saves once. An empty list saves
    // nothing.
    static std::vector<Outcome> Take(const std::vector<Card>& cards, Via via = Via::Draw);
    // Delivery boxes, staff, the lucky cat, the timed buff's panels and the HUD (views of new
    // staff and dishes handed to addHint, diamonds, readouts, buttons, red points) for what Take
    // returned, in card order.
    static void ShowInScene(const std::vector<Outcome>& outcomes, const AddHint& addHint = {});
    // The announcement icon of a staff member by name: chef, cashier or waiter, tested in that
    // order; "" for none.
    static std::string StaffHintIcon(const std::string& name);

    // The furniture, staff and dish cards of a restaurant without their level-1 row, one line
    // each; empty when every such card can be applied.
    static std::vector<std::string> CheckRows(const std::string& scene);

private:
    static void Apply(Outcome& outcome, Via via);
    static void PlaceAtOnce(int id);
    static Buttons CardTutorial();
};
