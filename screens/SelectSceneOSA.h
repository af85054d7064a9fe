#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/SceneData.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RecyclingListView.h"

class UISceneSelect;

// The restaurant map's list: one entry per row of the restaurant table, in table order, built on
// the first filling and only rebound afterwards; each filling scrolls to the next restaurant.
class SelectSceneOSA : public engine::RecyclingListView {
public:
    // The entry template (inactive, under the list).
    engine::Handle<engine::SceneObject> _itemPrefab;
    std::vector<SceneData> Data;
    bool _isInitData = false;
    engine::Handle<UISceneSelect> _map;

    void InitData();
    void ScrollToIndex();
    // The entry to scroll to for the current restaurant: the number after "scene" of the row named
    // like it, modulo the row count (0 when the digits do not read). No value when no row matches,
    // a name is shorter than "scene", or there are no rows.
    static std::optional<int> ScrollIndex(const std::vector<std::string>& rowNames, const std::string& current);

protected:
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(ViewsHolder& holder) override;
};
