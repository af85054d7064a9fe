#pragma once

#include "simulation/ports/InteractPort.h"
#include "upgrades/UISlidePanel.h"

// The furniture interaction panel: slides up without the banner offset; its list stays empty.
class UIInteract : public UISlidePanel, public InteractPort {
public:
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override { ShowPanel(tuple); }
    bool Active() const override { return gameObject()->activeSelf(); }

protected:
    bool UsesBannerOffset() const override { return false; }
};
