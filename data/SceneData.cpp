/*
 * Maps one restaurant's JSON keys to its text members; the record is flat, with no list inside.
 */
#include "data/SceneData.h"

// The local static is built once even when threads race for the first call.
const RecordFields<SceneData>& SceneData::Fields() {
    static const RecordFields<SceneData> fields = RecordFields<SceneData>()
                                                      .Add("id", &SceneData::id)
                                                      .Add("name", &SceneData::name)
                                                      .Add("nameA", &SceneData::nameA)
                                                      .Add("unlcok", &SceneData::unlcok)
                                                      .Add("icon", &SceneData::icon)
                                                      .Add("bgm", &SceneData::bgm);
    return fields;
}
