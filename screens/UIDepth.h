#pragma once

#include "engine/object/Component.h"

// Puts this object's canvas (isUI) or every renderer below it (particles shown over the screens)
// at a sorting order: once when it starts, and again on each frame the one-shot isUpdata is set.
class UIDepth : public engine::Component {
public:
    int order = 0;
    bool isUI = true;
    bool isUpdata = false;

    void Start() override;
    void Update() override;
    void ChangeDepth();
    void SetUIDepth(int nOrder, bool IsUI);
};
