/*
 * Binds the staff table's JSON keys to record members, from the restaurant row through HireData to
 * a staff member, and through levelData to an upgrade step. The streaming reader asks for a nested
 * table only when it reads a value, so the three can be built in any order. No number is parsed
 * here, so a malformed one shows up only where a reader uses it.
 */
#include "data/SceneHireLevel.h"

const RecordFields<HireLevel>& HireLevel::Fields() {
    static const RecordFields<HireLevel> fields = RecordFields<HireLevel>()
                                                      .Add("level", &HireLevel::level)
                                                      .Add("cost", &HireLevel::cost)
                                                      .Add("cost_type", &HireLevel::cost_type)
                                                      .Add("effect", &HireLevel::effect)
                                                      .Add("effect_type", &HireLevel::effect_type)
                                                      .Add("effect_num", &HireLevel::effect_num);
    return fields;
}

// level belongs to the staff member here and to the step in HireLevel; they stay apart because
// each record looks keys up in its own table.
const RecordFields<HierarchyHireLevel>& HierarchyHireLevel::Fields() {
    static const RecordFields<HierarchyHireLevel> fields = RecordFields<HierarchyHireLevel>()
                                                               .Add("id", &HierarchyHireLevel::id)
                                                               .Add("name", &HierarchyHireLevel::name)
                                                               .Add("icon", &HierarchyHireLevel::icon)
                                                               .Add("level", &HierarchyHireLevel::level)
                                                               .Add("levelData", &HierarchyHireLevel::levelData);
    return fields;
}

const RecordFields<SceneHireLevel>& SceneHireLevel::Fields() {
    static const RecordFields<SceneHireLevel> fields = RecordFields<SceneHireLevel>()
                                                           .Add("sceneName", &SceneHireLevel::sceneName)
                                                           .Add("sceneId", &SceneHireLevel::sceneId)
                                                           .Add("HireData", &SceneHireLevel::HireData);
    return fields;
}
