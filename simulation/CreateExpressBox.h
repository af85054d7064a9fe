#pragma once

#include <vector>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

// The delivery boxes of obtained furniture not yet placed. Here the count the set-up reads and
// asks for; the boxes themselves come with the delivery.
class CreateExpressBox : public LMonoSingleton<CreateExpressBox> {
public:
    std::vector<engine::Handle<engine::SceneObject>> _sceneEBoxList;
    int _createCount = 0;
    // Boxes asked for in all (what the boxes' routine would make).
    int requested = 0;

    void GenerateBoxCor() { requested += _createCount; }
    void CreateEBox(int count) { requested += count; }
    void ClearSceneBox() { _sceneEBoxList.clear(); }
};
