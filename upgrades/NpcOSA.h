#pragma once

#include <memory>
#include <vector>

#include "data/SceneCard.h"
#include "data/UpDataBase.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "upgrades/UpgradeUi.h"

// The staff page's grid: every staff member the restaurant employs.
class NpcOSA : public engine::Component {
public:
    engine::Handle<engine::RecyclingListView> _list;
    // One cell (carries an NpcItemOSA).
    engine::Handle<engine::SceneObject> _cellPrefab;
    // Shrunk to leave room for the banner advert.
    engine::Handle<engine::RectTransform> _bottomAdaptiveArea;
    UpgradeUi::BannerArea _bottomArea;

    std::vector<Card> Data;
    bool isInit = false;
    std::vector<std::shared_ptr<UpDataBase>> totalNpcDatas;

    void InitData();
    void BannerAdaptive() { UpgradeUi::BannerAdaptive(_bottomAdaptiveArea.Get(), _bottomArea); }
    void ResfreshUnlockNpcData();
    void RefreshTotalView();
    void ClearPreSceneData();
    void Refresh();

private:
    void Hook();
};
