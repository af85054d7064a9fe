/*
 * Maps the score milestones of a restaurant to their JSON keys, with TargetData leading from the
 * restaurant row to its milestones.
 */
#include "data/SceneUpTarget.h"

// A JSON key without an Add line gets member index -1, so a new column needs both a member and a
// line here.
const RecordFields<UpTarget>& UpTarget::Fields() {
    static const RecordFields<UpTarget> fields = RecordFields<UpTarget>()
                                                     .Add("cardNum", &UpTarget::cardNum)
                                                     .Add("target", &UpTarget::target)
                                                     .Add("exchange", &UpTarget::exchange);
    return fields;
}

const RecordFields<SceneUpTarget>& SceneUpTarget::Fields() {
    static const RecordFields<SceneUpTarget> fields = RecordFields<SceneUpTarget>()
                                                          .Add("sceneName", &SceneUpTarget::sceneName)
                                                          .Add("sceneId", &SceneUpTarget::sceneId)
                                                          .Add("TargetData", &SceneUpTarget::TargetData);
    return fields;
}
