#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "core/LMonoSingleton.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"

class ExpressBox;

// The delivery boxes of obtained furniture not yet placed: makes them one after another near
// the restaurant's box point and lists the ones standing.
class CreateExpressBox : public LMonoSingleton<CreateExpressBox> {
public:
    std::vector<engine::Handle<ExpressBox>> _sceneEBoxList;
    // Boxes still to make. Grants add to it and one routine drains it, so a grant arriving
    // while boxes are being made is not lost.
    int _createCount = 0;
    glm::vec2 _randomXRange{-1.0f, 1.0f};
    glm::vec2 _randomZRange{-1.0f, 1.0f};
    glm::vec2 _randomEuler{-15.0f, 15.0f};
    float _delayTime = 0.3f;
    // Boxes asked for in all.
    int requested = 0;

    // Starts making `_createCount` boxes (the set-up sets the count first).
    void GenerateBoxCor();
    // A granted piece: one more box.
    void CreateEBox(int count);
    void ClearSceneBox();
    // An opened or removed box leaves the list.
    void Forget(const ExpressBox* box);

private:
    engine::Routine BoxRoutine();
    // Makes one box; false when there is no template or box point.
    bool MakeBox();
    // The tutorial's guide line to the first box, once boxes were made.
    void GuideToFirstBox();
    void StartIfIdle();
    engine::RoutineHandle _routine;
};
