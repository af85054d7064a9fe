#pragma once

#include <string>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The fading toast (a plain component, not a screen): fades in over 0.3 s, holds 2 s and fades
// out over 0.3 s, all on game time. A new message while it holds or fades out brings it back to
// full alpha for a fresh 2 s; one while it fades in only changes the text.
class UITextHint : public engine::Component {
public:
    engine::Handle<engine::CanvasGroup> cvsGroup;
    engine::Handle<engine::RectTransform> topHint;
    engine::Handle<engine::Text> topTxt;
    // The only variant shown.
    engine::Handle<engine::RectTransform> centerHint;
    engine::Handle<engine::Text> centerTxt;
    engine::Handle<engine::RectTransform> kjHint;
    engine::Handle<engine::Text> kjTxt;
    // 0 hidden, 1 fading in, 2 holding, 3 fading out.
    int tipState = 0;

    void OnAfterLoad() override;
    // Shows txt; srea is not used.
    void ShowHint(const std::string& txt, const std::string& srea = {});
    // Starts the fade-out.
    void CloseTip();
    // Hides the toast at once.
    void CloseEnd();

    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kHoldSeconds = 2.0f;
};
