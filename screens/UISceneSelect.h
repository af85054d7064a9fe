#pragma once

#include <any>
#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/SceneSelectPort.h"

class SelectSceneOSA;

// The restaurant map: one entry per restaurant of the restaurant table with its picture, name and
// card progress; a locked one is unlocked for one restaurant key (without travelling), an unlocked
// one is travelled to, the current one closes the map. A header counts the keys and diamonds up.
// It freezes the player while open.
class UISceneSelect : public BaseUI, public SceneSelectPort {
public:
    std::string _colorBtnSprite = "UI/Common/btn_green";
    std::string _grayBtnSprite = "UI/Common/btn_gray";
    engine::Handle<engine::RectTransform> _topPanel;
    engine::Handle<SelectSceneOSA> _selectSceneOSA;
    engine::Handle<engine::Button> _settingBtn;
    engine::Handle<engine::RectTransform> _keyPanel;
    engine::Handle<engine::Text> _keyCountText;
    engine::Handle<engine::RectTransform> _diamondPanel;
    engine::Handle<engine::Text> _diamondCountText;
    engine::Handle<engine::Text> _titleText;
    float _scaleTime = 0.5f;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    // Hiding a map that is not open (the end of the loading bar) frees no one.
    void OnHide() override;
    void RefreshTopUI();
    void PlaySceneKeyTextEffect();
    void PlayDiamondTextEffect();
    void ClickSettingBtn();
    // Every entry in view bound again (after an unlock, the other locked ones may turn grey).
    void RefreshEntries();
    void TestOSA() { OnOpen(); }

    void Hide() override { OnHide(); }
    bool Active() const override { return gameObject()->activeSelf(); }
};
