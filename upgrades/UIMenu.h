#pragma once

#include "simulation/ports/MenuPort.h"
#include "upgrades/UISlidePanel.h"

// The menu (dish) panel: slides up and shows its tutorial dialogue; its list stays empty.
class UIMenu : public UISlidePanel, public MenuPort {
public:
    bool _isGenerate = false;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override;
    // True while the menu panel is open (the extra-reward pop-up waits for it).
    bool Active() const override { return gameObject()->activeSelf(); }
    // Dialogue 412 until "ShowMenuPageGuide" is stored.
    void CheckPageGuide();

protected:
    void OnSlidIn() override { CheckPageGuide(); }
    void OnClosing() override;
    void OnSlidOut() override { _isGenerate = false; }
};
