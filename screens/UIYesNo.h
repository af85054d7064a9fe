#pragma once

#include <any>
#include <functional>
#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The confirmation dialog: an optional title, description, "no" button and "yes" button stacked
// from the top down, an optional close button, and a callback with its own parameter for each
// answer. The background is sized to the parts shown. Open it with OnOpen(), then ShowYesNo.
class UIYesNo : public BaseUI {
public:
    using Callback = std::function<void(const std::any&)>;

    engine::Handle<engine::Image> bgImg;
    engine::Handle<engine::Text> txtTitle;
    engine::Handle<engine::Text> txtDesc;
    engine::Handle<engine::Text> txtYes;
    engine::Handle<engine::Text> txtNo;
    engine::Handle<engine::Button> btnClose;
    engine::Handle<engine::Button> btnYes;
    engine::Handle<engine::Button> btnNo;
    Callback yesCall;
    Callback noCall;
    std::any yesParam;
    std::any noParam;
    int type = 0;
    // Close as soon as an answer button is pressed.
    bool isNeedShut = false;
    // The last answer: 0 none or close, 1 yes, 2 no.
    int nClickType = 0;

    void OnAfterLoad() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;

    // Default captions (1011 yes, 1012 no, 1010 description) and the button receivers; a second
    // call replaces the receivers, never stacks them.
    void init();
    // An empty text leaves its part out. The parts are laid out from y -72 down and the
    // background is as tall as they reach.
    void ShowYesNo(const std::string& title, const std::string& desc, const std::string& yes, const std::string& no,
                   Callback yesCallback = {}, std::any yesParameter = {}, Callback noCallback = {},
                   std::any noParameter = {}, bool closeAfterClick = true, bool showClose = false);
    // Preset texts by type (1 to 3).
    void InitYN(int presetType);
    void onbtnYes(engine::SceneObject* pressed);
    void onbtnNo(engine::SceneObject* pressed);
    void onbtnClose(engine::SceneObject* pressed);
    // Runs the recorded answer's callback, then hides (Close) or stays (OnAfterBack).
    void Close();
    void OnAfterBack();

    static constexpr float kTop = -72.0f;
    static constexpr float kTitleGap = 26.0f;
    static constexpr float kDescGap = 72.0f;
    static constexpr float kNoStep = 156.0f;
    static constexpr float kYesStep = 108.0f;

private:
    void Answer(int click);
    void RunRecorded();
};
