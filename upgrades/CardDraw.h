#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/SceneCard.h"

// The choice of the cards one draw lays out, apart from the screen: a plain function of the
// restaurant's level map, its drawn cards and placed furniture, its card count and key, the
// tutorial keys and the one seeded generator (engine::Random). It changes no saved state.
class CardDraw {
public:
    enum class Kind { FirstGuide, SecondGuide, ThirdGuide, SceneKey, Normal };

    struct State {
        // Level number -> cards of that level, in table order. A number that is not a key is a
        // level without cards.
        std::map<int, std::vector<Card>> levels;
        std::vector<int> drawn;
        std::vector<int> placed;
        // Cards configured for the restaurant.
        int sceneCardNum = 0;
        bool keyOwned = false;
        bool firstScene = false;
        // The tutorial keys already written ("FirstCardGuide", "SecondCardGuide", "ThirdCardGuide").
        bool firstGuideDone = true;
        bool secondGuideDone = true;
        bool thirdGuideDone = true;

        int cardNum() const { return static_cast<int>(drawn.size()); }
    };

    struct Draw {
        Kind kind = Kind::Normal;
        // Display order; the first is the free card.
        std::vector<Card> cards;
    };

    // The fixed tutorial draws of the first restaurant, by card id.
    static const std::vector<std::string>& FirstGuideIds();
    static const std::vector<std::string>& SecondGuideIds();
    static const std::vector<std::string>& ThirdGuideIds();
    // Id of the cards made for one draw (fillers and the key); never a table card's.
    static constexpr const char* kSyntheticId = "99999";

    // Picks the builder and builds the draw.
    static Draw Build(const State& state);
    // The normal rule with `num` cards chosen from the table before filling; always 3 cards.
    static std::vector<Card> NormalCards(const State& state, int num);
    // The key card alone.
    static std::vector<Card> SceneKeyCards();

    static Card CommonDiamond();
    static Card RareDiamond();
    static Card SceneKeyCard();

    // A card that may be offered: not drawn, its father furniture (if any) placed.
    static bool IsOpen(const State& state, const Card& card);
    // True when `card` is the synthetic kind (never recorded as drawn).
    static bool IsSynthetic(const Card& card) { return card.id == kSyntheticId; }

    // What is wrong with a restaurant's card table for the draw: ids and fathers that are not
    // integers, repeated ids, gaps in the level numbers, tutorial ids missing from level 1 (first
    // restaurant only). One line each; empty when the table is sound.
    static std::vector<std::string> CheckLevels(const std::map<int, std::vector<Card>>& levels, bool firstScene);

    // The level map of a card table: cards keyed by their LEVEL number (cards whose LEVEL is not
    // an integer are left out).
    static std::map<int, std::vector<Card>> LevelsOf(const std::vector<Card>& cards);

private:
    static bool GuideCards(const State& state, const std::vector<std::string>& ids, std::vector<Card>& out);
};
