#pragma once

#include "core/LMonoSingleton.h"
#include "effects/EMaskShape.h"
#include "effects/GuideMask.h"
#include "engine/object/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

// A scene's own pair of spotlight masks with the tutorial screen's open and close operations.
// Nothing opens them yet; placed in a scene it binds its canvas to the UI camera at start.
class GuideManager : public LMonoSingleton<GuideManager> {
public:
    engine::Handle<engine::Camera> _renderCamera;
    engine::Handle<GuideMask> _rectMask;
    engine::Handle<GuideMask> _circleMask;
    // The mask opened last; kept after a close.
    engine::Handle<GuideMask> _curMask;

    void Start() override;
    void OpenGuideMask(EMaskShape shape, engine::RectTransform* target);
    void CloseGuideMask();
};
