#pragma once

#include <string>
#include <vector>

#include "data/SceneCard.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "upgrades/UpgradeUi.h"

class CurSelectFur;
class FurnitureItemOSA;

// The furniture page's grid: the placed furniture of the completed card levels, those at level 5
// last; the cheapest piece payable with money and the cheapest payable with diamonds carry the
// red point, and the selection follows them.
class FurnitureOSA : public engine::Component {
public:
    engine::Handle<CurSelectFur> curSelectShowFur;
    engine::Handle<engine::RecyclingListView> _list;
    // One cell (carries a FurnitureItemOSA).
    engine::Handle<engine::SceneObject> _cellPrefab;
    // Shrunk to leave room for the banner advert.
    engine::Handle<engine::RectTransform> _bottomAdaptiveArea;
    UpgradeUi::BannerArea _bottomArea;

    std::vector<Card> Data;
    bool isInit = false;
    std::string _curSelectFurName;
    engine::Handle<FurnitureItemOSA> leastMoneyItem;
    engine::Handle<FurnitureItemOSA> leastDiamondItem;
    engine::Handle<FurnitureItemOSA> _selectFurnitureItem;

    void InitData();
    void BannerAdaptive() { UpgradeUi::BannerAdaptive(_bottomAdaptiveArea.Get(), _bottomArea); }
    void Refresh();
    void CheckHierFurPool();
    void SelectFirstFur();
    void OnClick(FurnitureItemOSA& item);
    void ClearPreSceneData();
    void ClearRedPointHint();

private:
    void Hook();
};
