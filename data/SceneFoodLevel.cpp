/*
 * Describes how dish JSON becomes records: a restaurant row holds foodData, a dish holds
 * levelData, and a step holds text alone. Each Fields() returns one shared table that both finds
 * the member for a key and gives that member's place in a given record. For a list, the streaming
 * reader appends an empty element and fills it in place through the element type's table.
 */
#include "data/SceneFoodLevel.h"

// The table stores pointers to members, not to one object's data, so it serves any FoodLevel.
const RecordFields<FoodLevel>& FoodLevel::Fields() {
    static const RecordFields<FoodLevel> fields = RecordFields<FoodLevel>()
                                                      .Add("level", &FoodLevel::level)
                                                      .Add("cost", &FoodLevel::cost)
                                                      .Add("cost_type", &FoodLevel::cost_type)
                                                      .Add("effect", &FoodLevel::effect)
                                                      .Add("effect_type", &FoodLevel::effect_type)
                                                      .Add("effect_num", &FoodLevel::effect_num);
    return fields;
}

// time and income are stored whole and not split here: a time of "3,5" stays that one string, and
// readers take the first field themselves.
const RecordFields<HierarchyFoodLevel>& HierarchyFoodLevel::Fields() {
    static const RecordFields<HierarchyFoodLevel> fields = RecordFields<HierarchyFoodLevel>()
                                                               .Add("id", &HierarchyFoodLevel::id)
                                                               .Add("name", &HierarchyFoodLevel::name)
                                                               .Add("time", &HierarchyFoodLevel::time)
                                                               .Add("income", &HierarchyFoodLevel::income)
                                                               .Add("station", &HierarchyFoodLevel::station)
                                                               .Add("icon", &HierarchyFoodLevel::icon)
                                                               .Add("LEVEL", &HierarchyFoodLevel::LEVEL)
                                                               .Add("levelData", &HierarchyFoodLevel::levelData);
    return fields;
}

const RecordFields<SceneFoodLevel>& SceneFoodLevel::Fields() {
    static const RecordFields<SceneFoodLevel> fields = RecordFields<SceneFoodLevel>()
                                                           .Add("sceneName", &SceneFoodLevel::sceneName)
                                                           .Add("sceneId", &SceneFoodLevel::sceneId)
                                                           .Add("foodData", &SceneFoodLevel::foodData);
    return fields;
}
