#pragma once

#include <string>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

#include "simulation/ports/NpcOrCookPort.h"
#include "upgrades/NpcItem.h"
#include "upgrades/UISlidePanel.h"

// The staff (hire) panel: opened by a staff member waiting to be hired; its list stays empty.
class UINpcOrCook : public UISlidePanel, public NpcOrCookPort {
public:
    bool _isGenerate = false;
    bool _openGuide = false;
    // "1" when a staff member opened the panel.
    std::string _openFunc;
    // The list nobody fills: its entry template and entries.
    engine::Handle<engine::SceneObject> _itemPrefab;
    engine::Handle<NpcItem> _curNpcItem;
    std::vector<engine::Handle<NpcItem>> _itemList;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnShow(const std::any& tuple) override;
    bool Active() const override { return gameObject()->activeSelf(); }
    void Open(const std::string& openFunc) override;
    // Does nothing while the list stays empty.
    void ShowNpcList() {}

protected:
    void OnClosing() override;
    void OnSlidOut() override {
        _isGenerate = false;
        _itemList.clear();
    }
};
