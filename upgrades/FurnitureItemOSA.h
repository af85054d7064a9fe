#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/SceneCard.h"
#include "data/UpgradeLevels.h"
#include "data/UpgradePay.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class FurnitureOSA;

// One cell of the furniture grid: a placed piece's frame, icon, level stars, red point and check
// mark; a tap selects it for the detail panel.
class FurnitureItemOSA : public engine::Component {
public:
    std::string _colorStarSprite;
    std::string _grayStarSprite;
    engine::Handle<engine::SceneObject> lockRec;
    engine::Handle<engine::SceneObject> unlockRec;
    engine::Handle<engine::Image> _redPointImage;
    engine::Handle<engine::Image> _checkImage;
    engine::Handle<engine::Image> _furFrameImage;
    engine::Handle<engine::Image> _furIconImage;
    std::vector<engine::Handle<engine::Image>> _levelImageList;
    engine::Handle<engine::Button> _clickBtn;
    // The locked look's button.
    engine::Handle<engine::Button> _lockBtn;

    std::string cardName;
    Card cardData;
    std::shared_ptr<UpDataBase> upData;
    std::optional<std::vector<UpgradeLevels::Row>> hierBuildLevel;

    void ItemInit(FurnitureOSA& grid);
    void RefreshUI(const Card& data);
    void RefreshSmallerRedPoint();
    // The next level's price in money and in diamonds; the int limit at the maximum or when the
    // item cannot be offered.
    int GetItemMoney() const;
    int GetItemDiamond() const;
    void ClickBtn();
    void SetRedPoint(bool shown);
    void SetCheck(bool shown);

private:
    engine::Handle<FurnitureOSA> grid_;
    UpgradePay::Quote quote_;
};
