#pragma once

#include "core/LMonoSingleton.h"
#include "data/BuffDataBase.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

// The scene extras of a restaurant. Here the set-up and clearing the flow calls and the end of
// the timed advertising buff; the money heap, the pet and the buff extras come with the extras.
class ExtraRewardByScene : public LMonoSingleton<ExtraRewardByScene> {
public:
    // The money heap of the restaurant, when one has been placed.
    engine::Handle<engine::SceneObject> _sceneMoneyHeap;
    // The pet of the restaurant, when one is out.
    engine::Handle<engine::SceneObject> _sceneCat;
    int initCalls = 0;

    // At every restaurant set-up.
    void Init() { ++initCalls; }
    // Before a restaurant is left: the heap hidden, the pet put away.
    void ClearSceneExtras();
    // Removes the run-out timed buff from the current restaurant.
    void KillTVBuff(const BuffDataBase& buff);
};
