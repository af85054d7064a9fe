/*
 * Compares a restaurant's object tree with its tables and words each mismatch as one line of text.
 * TablesOf gathers a scene's rows from RunState, Check collects the lines, and CheckAndLog logs
 * them and reduces them to a bool. The tree and the tables are only read. Order matters inside
 * Check: furniture ids are gathered before the stations are tested against them, and station ids
 * before the dishes.
 */
#include "simulation/SceneContentCheck.h"

#include <functional>
#include <map>
#include <set>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "core/PrefabContainer.h"
#include "core/Util.h"
#include "data/Common.h"
#include "data/EFoodType.h"
#include "data/RunState.h"
#include "simulation/EStationType.h"

namespace {

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Station objects are the active ones; an appliance's hidden working part bears its station's
// name too.
const engine::SceneObject* FindActiveByName(const engine::SceneObject* from, std::string_view name) {
    // An inactive object ends the search of its whole branch, so an active child below it is not
    // found either.
    if (!from || !from->activeSelf()) return nullptr;
    if (from->name() == name) return from;
    for (const auto& child : from->children())
        if (const engine::SceneObject* found = FindActiveByName(child.get(), name)) return found;
    return nullptr;
}

// Uses the same active-only walk as FindActiveByName, but goes on below a match: a parent and its
// child with the same name count as 2.
int CountActiveByName(const engine::SceneObject* from, std::string_view name) {
    if (!from || !from->activeSelf()) return 0;
    int n = from->name() == name ? 1 : 0;
    for (const auto& child : from->children()) n += CountActiveByName(child.get(), name);
    return n;
}

// Splits at commas without trimming and keeps empty parts: "3,4" gives "3" and "4", "3, 4" gives
// "3" and " 4", and "3," gives "3" and an empty string. The result has at least one element.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out;
    std::string field;
    for (char c : text) {
        if (c == ',') {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.push_back(field);
    return out;
}

// Accepts digits only, so a sign, a space or a decimal point fails. The text is not converted,
// which means no length can overflow; callers compare ids as strings, so "07" and "7" stay
// different.
bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// An entry for the key is not enough: its handle must also lead to an object.
bool HasTemplate(const PrefabContainer& prefabs, EPrefabType key) {
    const auto* found = prefabs._prefabDic.Find(key);
    return found && found->Get();
}

}  // namespace

// Keeps going after a problem, so one run can list many. A null root is the exception, because
// every later step reads from it. A null prefabs skips the template tests and nothing else.
std::vector<std::string> SceneContentCheck::Check(const engine::SceneObject* root, const Tables& tables,
                                                  const PrefabContainer* prefabs) {
    std::vector<std::string> problems;
    auto report = [&](std::string line) { problems.push_back(std::move(line)); };
    if (!root) {
        report("no restaurant root object");
        return problems;
    }
    const std::string& scene = root->name();

    // Named points and the staff's stand points.
    const engine::SceneObject* points = root->FindChild("Points");
    if (!points) report(scene + ": no child \"Points\"");
    for (const char* name : {"PlayerPoint", "GuestGeneratePoint", "EboxPoint", "HirePoint", "FoodPlacePoint",
                             "PetGeneratePoint", "MoneyHeapPoint"}) {
        if (points && !points->FindChild(name)) report(scene + ": no point \"" + std::string(name) + "\" under Points");
    }
    std::map<std::string, int> staff;  // role word of the stand points -> staff cards
    for (const Card& card : tables.cards) {
        // Type "2" rows are the staff cards; the furniture tests below pick type "1".
        if (card.type != "2") continue;
        // Tested in this order, as the roster tells the roles apart.
        if (Contains(card.name, "Cook"))
            ++staff["ChefStandPoint"];
        else if (Contains(card.name, "Cash"))
            ++staff["CashierStandPoint"];
        else if (Contains(card.name, "Waiter"))
            ++staff["WaiterStandPoint"];
    }
    std::map<std::string, int> standPoints;
    if (points) {
        for (const auto& child : points->children()) {
            for (const char* word : {"ChefStandPoint", "WaiterStandPoint", "CashierStandPoint"}) {
                // The role word may sit anywhere in the child's name, so numbered points such as
                // "ChefStandPoint1" and "ChefStandPoint2" count as two.
                if (Contains(child->name(), word)) {
                    ++standPoints[word];
                    break;
                }
            }
        }
    }
    for (const auto& [word, count] : staff) {
        // A role without any point reads as 0 here, since operator[] inserts a zero. Three waiter
        // cards against two points give a line; spare points do not.
        if (standPoints[word] < count)
            report(scene + ": " + std::to_string(standPoints[word]) + " " + word + " for " + std::to_string(count) +
                   " staff cards");
    }

    // A slot per furniture card and a card per slot.
    std::set<std::string> furnitureNames, furnitureIds;
    for (const Card& card : tables.cards) {
        if (card.type != "1") continue;
        furnitureNames.insert(card.name);
        furnitureIds.insert(card.id);
    }
    const engine::SceneObject* level = root->FindChild("Level");
    if (!level) report(scene + ": no child \"Level\"");
    std::set<std::string> slots;
    if (level) {
        for (const auto& child : level->children()) {
            // A repeated name is reported at its second and each later occurrence, and that child
            // still goes through the two tests below.
            if (!slots.insert(child->name()).second) report(scene + ": slot \"" + child->name() + "\" twice under Level");
            if (!furnitureNames.count(child->name())) report(scene + ": slot \"" + child->name() + "\" has no card");
            if (!child->FindChild("Model")) report(scene + ": slot \"" + child->name() + "\" has no \"Model\"");
        }
    }
    // The reverse direction of the loop above. It is skipped without a Level object, which would
    // otherwise add a line for every furniture name.
    for (const std::string& name : furnitureNames)
        if (level && !slots.count(name)) report(scene + ": furniture card \"" + name + "\" has no slot under Level");
    for (const Card& card : tables.cards) {
        if (card.type != "1") continue;
        // Only cards whose name holds one of these three words have their bind list read as
        // furniture ids.
        if (!Contains(card.name, "Zhuozi") && !Contains(card.name, "Chaji") && !Contains(card.name, "Muzhuo")) continue;
        for (const std::string& seat : Fields(card.bind)) {
            if (!IsInteger(seat) || !furnitureIds.count(seat))
                report(scene + ": table \"" + card.name + "\" binds \"" + seat + "\", which is no furniture card");
        }
    }

    // A station object per row, distinct ids, each with its stand point; the checkout's queue line.
    std::set<std::string> stationIds;
    // Set only once a checkout row has an active object. A checkout row without one therefore
    // leads to two lines: its own and the one after the loop.
    bool checkout = false;
    for (const StationData& row : tables.stations) {
        // The id is recorded before the object is looked up, so a dish cooked at a station whose
        // object is absent is not reported as well.
        if (!stationIds.insert(row.id).second) report(scene + ": station id \"" + row.id + "\" twice");
        const engine::SceneObject* station = FindActiveByName(root, row.name);
        // The search tests each object's own flag from the root down; activeInHierarchy also
        // covers the parents above the root.
        if (!station || !station->activeInHierarchy()) {
            report(scene + ": station \"" + row.name + "\" has no active object");
            continue;
        }
        if (CountActiveByName(root, row.name) > 1) report(scene + ": station \"" + row.name + "\" names several objects");
        if (StationTypeOf(row.name) == EStationType::None) report(scene + ": station \"" + row.name + "\" is of no kind");
        if (!station->FindChild("StandPoint")) report(scene + ": station \"" + row.name + "\" has no \"StandPoint\"");
        if (!IsInteger(row.targetBuild) || !furnitureIds.count(row.targetBuild))
            report(scene + ": station \"" + row.name + "\" belongs to furniture \"" + row.targetBuild +
                   "\", which is no furniture card");
        if (StationTypeOf(row.name) == EStationType::CheckOut) {
            checkout = true;
            const engine::SceneObject* line = station->FindChild("Points");
            if (!line || line->childCount() < 2) report(scene + ": the checkout has no queue line of two points");
        }
    }
    if (!checkout) report(scene + ": no checkout station");

    // The free dish, recipes through registered stations, a template per dish.
    bool freeDish = false;
    for (const HierarchyFoodLevel& dish : tables.dishes) {
        if (dish.id == "1") {
            freeDish = true;
            bool firstLevel = false;
            // Accumulates with "or", so level "1" may stand at any place in the list.
            for (const auto& step : dish.levelData) firstLevel = firstLevel || step.level == "1";
            if (!firstLevel) report(scene + ": the free dish \"" + dish.name + "\" has no level \"1\"");
        }
        if (!ParseEFoodType(dish.name)) report(scene + ": dish \"" + dish.name + "\" is of no dish kind");
        for (const std::string& id : Fields(dish.station))
            if (!stationIds.count(id)) report(scene + ": dish \"" + dish.name + "\" is cooked at station \"" + id + "\", which is not in the station table");
        if (prefabs) {
            EPrefabType key;
            // The order of the two tests matters: key has no value until TryParse succeeds, and
            // the short circuit keeps HasTemplate from reading it before that.
            if (!PrefabContainer::TryParse("Food_" + dish.name, key) || !HasTemplate(*prefabs, key))
                report(scene + ": dish \"" + dish.name + "\" has no template \"Food_" + dish.name + "\"");
        }
    }
    if (!freeDish) report(scene + ": no dish with id \"1\" (the free dish)");
    if (prefabs) {
        // These templates are needed whatever the dish table holds, so they are tested once per
        // scene.
        for (EPrefabType key : {EPrefabType::Guest_Man, EPrefabType::Guest_Woman, EPrefabType::InteractHint,
                                EPrefabType::Money}) {
            if (!HasTemplate(*prefabs, key))
                report(scene + ": no template \"" + std::string(PrefabContainer::NameOf(key)) + "\"");
        }
    }
    return problems;
}

// A table without an entry for the scene leaves its list empty, and so does a missing RunState.
// Check then still runs and reports at least the absent checkout and free dish when it has a root.
SceneContentCheck::Tables SceneContentCheck::TablesOf(const std::string& sceneName) {
    Tables t;
    const RunState* state = RunState::Tables();
    if (!state) return t;
    if (const SceneCard* cards = state->cardDic.get(sceneName)) t.cards = cards->cardData;
    if (const SceneStation* stations = state->stationDic.get(sceneName)) t.stations = stations->stationData;
    if (const SceneFoodLevel* dishes = state->foodLevelDic.get(sceneName)) t.dishes = dishes->foodData;
    return t;
}

// Returns true only when Check found nothing; otherwise each problem becomes one error line with
// the common prefix.
bool SceneContentCheck::CheckAndLog(const engine::SceneObject* root, const Tables& tables,
                                    const PrefabContainer* prefabs) {
    const std::vector<std::string> problems = Check(root, tables, prefabs);
    for (const std::string& line : problems) Fun::LogError(std::string(kLogPrefix) + line);
    return problems.empty();
}
