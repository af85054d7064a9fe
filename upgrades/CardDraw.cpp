/*
 * Chooses the cards of one draw from a State snapshot that it only reads. Build tries a tutorial
 * set first, then the scene key, then falls back to NormalCards. NormalCards turns the drawn count
 * into a quota level q, sorts the open cards of levels 1 to q into pools, reaches into level q + 1
 * when those run short, and finally replaces low-rarity cards in positions 2 and 3. A picked card
 * leaves its pool, so whatever stays behind can still serve as a replacement. LevelsOf makes a
 * level map of the kind State holds, and CheckLevels reports faults in one.
 */
#include "upgrades/CardDraw.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "engine/system/Random.h"

namespace {

Card Synthetic(const char* name, const char* type, const char* rare, const char* num) {
    Card card;
    card.id = CardDraw::kSyntheticId;
    card.name = name;
    card.type = type;
    card.rare = rare;
    card.num = num;
    card.icon = name;
    card.LEVEL = "1";
    return card;
}

// Returns a reference, either into the state's map or to one shared empty list, so a level number
// without a key can be looped over like any other.
const std::vector<Card>& LevelCards(const CardDraw::State& state, int level) {
    static const std::vector<Card> none;
    auto found = state.levels.find(level);
    return found == state.levels.end() ? none : found->second;
}

// The name counts as well as the id because all synthetic cards share one id. The common and the
// rare diamond are still equal here, since rarity and amount are not compared.
bool SameCard(const Card& a, const Card& b) { return a.id == b.id && a.name == b.name && a.LEVEL == b.LEVEL; }

bool Contains(const std::vector<Card>& list, const Card& card) {
    return std::any_of(list.begin(), list.end(), [&](const Card& c) { return SameCard(c, card); });
}

// Moves every card of `from` to the end of `to`.
void TakeAll(std::vector<Card>& from, std::vector<Card>& to) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

// k picks, each uniform over what is left of `from`.
void RandomPicks(std::vector<Card>& from, std::vector<Card>& to, int k) {
    for (int i = 0; i < k && !from.empty(); ++i) {
        // The index must stay below size(), so this relies on Range leaving out its upper bound.
        // Each pick makes one Range call; adding or reordering picks shifts what the shared
        // generator gives afterwards.
        const int index = engine::Random::Range(0, static_cast<int>(from.size()));
        to.push_back(from[static_cast<std::size_t>(index)]);
        from.erase(from.begin() + index);
    }
}

}  // namespace

const std::vector<std::string>& CardDraw::FirstGuideIds() {
    static const std::vector<std::string> ids = {"1001"};
    return ids;
}
const std::vector<std::string>& CardDraw::SecondGuideIds() {
    static const std::vector<std::string> ids = {"1021", "1011", "1005"};
    return ids;
}
const std::vector<std::string>& CardDraw::ThirdGuideIds() {
    static const std::vector<std::string> ids = {"1009", "1002", "1003"};
    return ids;
}

Card CardDraw::CommonDiamond() { return Synthetic("diamond", "4", "1", "10"); }
Card CardDraw::RareDiamond() { return Synthetic("diamond", "4", "3", "50"); }
Card CardDraw::SceneKeyCard() { return Synthetic("sceneKey", "6", "3", "1"); }

// A card whose id or father is not an integer is never open, so a bad table row drops out of the
// draw instead of stopping it.
bool CardDraw::IsOpen(const State& state, const Card& card) {
    const std::optional<int> id = CFunc::ParseInt32(card.id);
    if (!id || std::find(state.drawn.begin(), state.drawn.end(), *id) != state.drawn.end()) return false;
    if (card.father.empty()) return true;
    const std::optional<int> father = CFunc::ParseInt32(card.father);
    return father && std::find(state.placed.begin(), state.placed.end(), *father) != state.placed.end();
}

// All or nothing: one missing id empties `out` and returns false, so Build never shows part of a
// tutorial set. Ids are compared as text, and IsOpen is not asked.
bool CardDraw::GuideCards(const State& state, const std::vector<std::string>& ids, std::vector<Card>& out) {
    out.clear();
    const std::vector<Card>& level1 = LevelCards(state, 1);
    for (const std::string& id : ids) {
        auto found = std::find_if(level1.begin(), level1.end(), [&](const Card& c) { return c.id == id; });
        if (found == level1.end()) {
            Fun::LogError("CardDraw: tutorial card " + id + " is not in level 1; the normal draw instead");
            out.clear();
            return false;
        }
        out.push_back(*found);
    }
    return true;
}

CardDraw::Draw CardDraw::Build(const State& state) {
    Draw draw;
    const int cards = state.cardNum();
    if (state.firstScene) {
        const std::vector<std::string>* ids = nullptr;
        Kind kind = Kind::Normal;
        // The counts are those before the player chooses. The first set is a single card, so
        // taking it brings the count from 5 to 6, where the second set is due.
        if (cards == 5 && !state.firstGuideDone) {
            ids = &FirstGuideIds();
            kind = Kind::FirstGuide;
        } else if (cards == 6 && !state.secondGuideDone) {
            ids = &SecondGuideIds();
            kind = Kind::SecondGuide;
        } else if (cards == 9 && !state.thirdGuideDone) {
            ids = &ThirdGuideIds();
            kind = Kind::ThirdGuide;
        }
        if (ids && GuideCards(state, *ids, draw.cards)) {
            draw.kind = kind;
            return draw;
        }
    }
    // At or past the table's count: a shortened table still ends in the key.
    if (cards >= state.sceneCardNum && !state.keyOwned) {
        draw.kind = Kind::SceneKey;
        draw.cards = SceneKeyCards();
        return draw;
    }
    draw.kind = Kind::Normal;
    draw.cards = NormalCards(state, 3);
    return draw;
}

std::vector<Card> CardDraw::SceneKeyCards() { return {SceneKeyCard()}; }

std::vector<Card> CardDraw::NormalCards(const State& state, int num) {
    std::vector<Card> show;
    std::vector<Card> mustChoose;
    std::vector<Card> needRandom;
    std::vector<Card> needRandom2;
    std::vector<Card> lastCards;

    // Quota level: the leading levels whose cards together do not exceed the card count.
    const int levelCount = static_cast<int>(state.levels.size());
    // Example: levels 0, 1 and 2 hold 5, 6 and 8 cards and 12 are drawn. Taking off 5 and 6 leaves
    // 1, which is below 8, so q is 2. With 4 drawn q is 0, the loop over levels 1 to q does
    // nothing, and the picks come from level 1.
    int c = state.cardNum();
    int q = 0;
    for (const auto& [level, list] : state.levels) {
        if (c < static_cast<int>(list.size())) break;
        ++q;
        c -= static_cast<int>(list.size());
    }
    // Once every level is used up the loop leaves q at levelCount, one past the last level when
    // numbering starts at 0. The clamp brings it back to the last level, and keeps q at 0 for an
    // empty map.
    q = std::clamp(q, 0, std::max(0, levelCount - 1));

    // Locked levels 1..q, sorted into this level's pool and the older leftovers.
    const std::string qText = std::to_string(q);
    for (int level = 1; level <= q; ++level) {
        for (const Card& card : LevelCards(state, level)) {
            if (!IsOpen(state, card)) continue;
            (card.LEVEL == qText ? needRandom : mustChoose).push_back(card);
        }
    }
    // Level q + 1 is gathered only on demand. The flag also tells the replacement step below
    // whether needRandom2 has already been filled and picked from.
    bool nextBuilt = false;
    auto buildNext = [&] {
        if (nextBuilt) return;
        nextBuilt = true;
        for (const Card& card : LevelCards(state, q + 1))
            if (IsOpen(state, card) && !Contains(needRandom2, card)) needRandom2.push_back(card);
    };
    auto fromNext = [&](int r) {
        buildNext();
        if (static_cast<int>(needRandom2.size()) < r)
            TakeAll(needRandom2, show);
        else
            RandomPicks(needRandom2, show, r);
    };

    // Leftovers of older levels come before level q, and level q before level q + 1. With num = 3,
    // one leftover and one open card of level q, both are taken and fromNext(1) supplies the
    // third.
    if (mustChoose.empty()) {
        if (static_cast<int>(needRandom.size()) >= num) {
            auto staff =
                std::find_if(needRandom.begin(), needRandom.end(), [](const Card& card) { return card.type == "2"; });
            int picks = num;
            if (staff != needRandom.end()) {
                // The first staff card in pool order goes to the front of the result, which makes
                // it the free card. It is copied before the erase, which invalidates the iterator.
                show.push_back(*staff);
                needRandom.erase(staff);
                picks = num - 1;
            }
            RandomPicks(needRandom, show, picks);
        } else {
            const int n = static_cast<int>(needRandom.size());
            TakeAll(needRandom, show);
            fromNext(num - n);
        }
    } else if (static_cast<int>(mustChoose.size()) >= num) {
        RandomPicks(mustChoose, show, num);
    } else {
        const int m = static_cast<int>(mustChoose.size());
        TakeAll(mustChoose, show);
        const int r = num - m;
        if (static_cast<int>(needRandom.size()) >= r) {
            RandomPicks(needRandom, show, r);
        } else {
            const int n = static_cast<int>(needRandom.size());
            TakeAll(needRandom, show);
            fromNext(r - n);
        }
    }

    while (show.size() < 3) show.push_back(CommonDiamond());

    // The extra cards (positions 2 and 3) are never of the lowest rarity.
    std::vector<Card> kept;
    // The first card stays whatever its rarity. Common diamonds used as fillers have rarity "1",
    // so in positions 2 and 3 they are removed again: with no open card at all the result is one
    // common and two rare diamonds.
    kept.push_back(show[0]);
    bool removed = false;
    for (std::size_t i = 1; i < show.size(); ++i) {
        if (i <= 2 && show[i].rare == "1") {
            removed = true;
            continue;
        }
        kept.push_back(show[i]);
    }
    if (!removed) return show;
    show = std::move(kept);
    const int need = 3 - static_cast<int>(show.size());
    // The tests against show and lastCards keep a card from appearing twice. IsOpen matters for
    // level q + 1 when it is read straight from the map, unfiltered.
    auto consider = [&](const Card& card) {
        if (card.rare == "1" || !IsOpen(state, card) || Contains(show, card) || Contains(lastCards, card)) return;
        lastCards.push_back(card);
    };
    // lastCards carries over from pool to pool. If one candidate came from mustChoose and two are
    // needed, it competes on equal terms with those from needRandom.
    auto enough = [&] {
        if (static_cast<int>(lastCards.size()) < need) return false;
        RandomPicks(lastCards, show, need);
        return true;
    };
    for (const Card& card : mustChoose) consider(card);
    if (enough()) return show;
    for (const Card& card : needRandom) consider(card);
    if (enough()) return show;
    if (nextBuilt) {
        for (const Card& card : needRandom2) consider(card);
    } else {
        for (const Card& card : LevelCards(state, q + 1)) consider(card);
    }
    if (enough()) return show;
    // Fewer candidates than needed: all of them are used, and rare diamonds fill the rest because
    // their rarity "3" may stand in positions 2 and 3.
    TakeAll(lastCards, show);
    while (show.size() < 3) show.push_back(RareDiamond());
    return show;
}

std::map<int, std::vector<Card>> CardDraw::LevelsOf(const std::vector<Card>& cards) {
    std::map<int, std::vector<Card>> levels;
    for (const Card& card : cards)
        if (const auto level = CFunc::ParseInt32(card.LEVEL)) levels[*level].push_back(card);
    return levels;
}

std::vector<std::string> CardDraw::CheckLevels(const std::map<int, std::vector<Card>>& levels, bool firstScene) {
    std::vector<std::string> problems;
    std::set<int> ids;
    // Numbering has to start at 0. A gap gives one line however wide it is: levels 0, 1 and 4
    // report only that level 2 is missing and the next is 4.
    int expected = 0;
    for (const auto& [level, list] : levels) {
        if (level != expected)
            problems.push_back("level " + std::to_string(expected) + " is missing (next is " + std::to_string(level) +
                               ")");
        expected = level + 1;
        for (const Card& card : list) {
            const auto id = CFunc::ParseInt32(card.id);
            if (!id) {
                problems.push_back("card \"" + card.name + "\" has the id \"" + card.id + "\"");
            } else if (!ids.insert(*id).second) {
                problems.push_back("card id " + card.id + " is used twice");
            } else if (card.id == kSyntheticId) {
                problems.push_back("card id " + card.id + " is the draw's own filler id");
            }
            if (!card.father.empty() && !CFunc::ParseInt32(card.father))
                problems.push_back("card " + card.id + " has the father \"" + card.father + "\"");
        }
    }
    if (firstScene) {
        auto level1 = levels.find(1);
        for (const auto* list : {&FirstGuideIds(), &SecondGuideIds(), &ThirdGuideIds()}) {
            for (const std::string& id : *list) {
                const bool found = level1 != levels.end() && std::any_of(level1->second.begin(), level1->second.end(),
                                                                         [&](const Card& c) { return c.id == id; });
                if (!found) problems.push_back("tutorial card " + id + " is not in level 1");
            }
        }
    }
    return problems;
}
