#pragma once

#include <any>
#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The settings pop-up: the sound, music and vibration switches (kept by AudioManager in the
// player record, saved at each change), the device identifier with a copy button, the privacy
// policy link and two developer buttons that stay hidden for ordinary players: the test-panel
// button, revealed by the hidden gesture (devtools/EggManager), and the video-tool button, shown
// by the device list (devtools/WhiteList). Opened with no argument; freezes the player while open.
class UISetting : public BaseUI {
public:
    // Each switch has the children "On" and "Off".
    engine::Handle<engine::Button> _soundBtn;
    engine::Handle<engine::Button> _musicBtn;
    engine::Handle<engine::Button> _vibrationBtn;
    engine::Handle<engine::Button> _privacyPolicyBtn;
    engine::Handle<engine::Button> _closeBtn;
    engine::Handle<engine::Button> _toolBtn;
    engine::Handle<engine::Button> _copyUidBtn;
    engine::Handle<engine::Text> _uidText;
    engine::Handle<engine::Button> _videoToolBtn;

    // The stored setting that holds the privacy policy's web address ("" opens nothing).
    static constexpr const char* kPrivacyUrlKey = "privacy_policy_url";

    void Awake() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;

    void CheckSwitchState();
    void ClickSoundBtn();
    void ClickMusicBtn();
    void ClickVibrationBtn();
    void ClickCloseBtn();
    void ClickPrivacyPolicy();
    // The tool button's own handler: opens the test panel while the button is revealed.
    void ClickToolBtn();
    void ClickCopyUid();

private:
    static void ShowSwitch(const engine::Handle<engine::Button>& button, bool on);
};
