/*
 * Maps the JSON keys of the furniture upgrade table to members at three nested levels: restaurant,
 * ladder and step. Each key table is built on the first call and then shared as a constant
 * reference. A list member leads the reader to its element's own table, so reading goes from
 * SceneBuildLevel through BuildData and levelData down to BuildLevel.
 */
#include "data/SceneBuildLevel.h"

// The strings are the keys looked up: renaming a member does not affect the data, but changing its
// string leaves the column empty.
const RecordFields<BuildLevel>& BuildLevel::Fields() {
    static const RecordFields<BuildLevel> fields = RecordFields<BuildLevel>()
                                                       .Add("level", &BuildLevel::level)
                                                       .Add("cost", &BuildLevel::cost)
                                                       .Add("cost_type", &BuildLevel::cost_type)
                                                       .Add("effect", &BuildLevel::effect)
                                                       .Add("effect_type", &BuildLevel::effect_type)
                                                       .Add("effect_num", &BuildLevel::effect_num);
    return fields;
}

// LEVEL here and level in BuildLevel are separate keys of separate records.
const RecordFields<HierarchyBuildLevel>& HierarchyBuildLevel::Fields() {
    static const RecordFields<HierarchyBuildLevel> fields = RecordFields<HierarchyBuildLevel>()
                                                                .Add("LEVEL", &HierarchyBuildLevel::LEVEL)
                                                                .Add("rare", &HierarchyBuildLevel::rare)
                                                                .Add("levelData", &HierarchyBuildLevel::levelData);
    return fields;
}

const RecordFields<SceneBuildLevel>& SceneBuildLevel::Fields() {
    static const RecordFields<SceneBuildLevel> fields = RecordFields<SceneBuildLevel>()
                                                            .Add("sceneName", &SceneBuildLevel::sceneName)
                                                            .Add("sceneId", &SceneBuildLevel::sceneId)
                                                            .Add("BuildData", &SceneBuildLevel::BuildData);
    return fields;
}
