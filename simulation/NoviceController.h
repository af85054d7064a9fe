#pragma once

#include "core/LMonoSingleton.h"
#include "engine/object/Transform.h"

// The tutorial controller. Here the switch and the guide-line calls the restaurant makes; the
// tutorial's own steps come with the controller.
class NoviceController : public LMonoSingleton<NoviceController> {
public:
    // The tutorial runs (a new save in the first restaurant).
    bool isOpenNovice = false;
    int lineGuideOpens = 0;

    int checkNoviceCalls = 0;

    // The opening dialogues of the first restaurant.
    void CheckNovice() { ++checkNoviceCalls; }
    void OpenLineGuide(engine::Transform* /*target*/) { ++lineGuideOpens; }
    void CloseLineGuide() {}
};
