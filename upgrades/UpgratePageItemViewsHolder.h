#pragma once

#include "engine/ui/RecyclingListView.h"
#include "upgrades/EUpgratePageType.h"

// One page of the upgrade screen's carousel: its kind. The pages of each kind hold their grid.
class UpgratePageItemViewsHolder : public engine::RecyclingListView::ViewsHolder {
public:
    EUpgratePageType pageType = EUpgratePageType::None;

    virtual void RefreshPage() {}
};
