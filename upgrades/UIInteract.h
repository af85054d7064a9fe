#pragma once

#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "simulation/ports/InteractPort.h"
#include "upgrades/InteractItem.h"
#include "upgrades/UISlidePanel.h"

// The furniture interaction panel: slides up without the banner offset; its list stays empty.
class UIInteract : public UISlidePanel, public InteractPort {
public:
    // The list nobody fills: its entry template and entries.
    engine::Handle<engine::SceneObject> _itemPrefab;
    std::vector<engine::Handle<InteractItem>> _interactItemList;
    engine::Handle<InteractItem> _curInteractItem;
    int _furId = 0;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override { ShowPanel(tuple); }
    bool Active() const override { return gameObject()->activeSelf(); }

protected:
    bool UsesBannerOffset() const override { return false; }
    void OnSlidOut() override { _interactItemList.clear(); }
};
