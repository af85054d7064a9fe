/*
 * Fills the map's list from the restaurant table and scrolls it according to the current
 * restaurant. InitData copies the rows into Data before it sizes the list, because
 * UpdateViewsHolder looks each entry's row up there by index. _itemPrefab and _map must be set
 * before the first InitData, as CreateViewsHolder clones the one and copies the other into each
 * holder.
 */
#include "screens/SelectSceneOSA.h"

#include "core/CFunc.h"
#include "data/Common.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "screens/SceneItemViewHolder.h"

namespace {
const bool registered = engine::TypeRegistry::Register<SelectSceneOSA>("SelectSceneOSA")
                            .Base<engine::RecyclingListView>()
                            .Field("_itemPrefab", &SelectSceneOSA::_itemPrefab)
                            .Done();
constexpr std::size_t kPrefix = 5;  // "scene"
}  // namespace

std::optional<int> SelectSceneOSA::ScrollIndex(const std::vector<std::string>& rowNames, const std::string& current) {
    if (rowNames.empty() || current.size() < kPrefix) return std::nullopt;
    for (const std::string& name : rowNames) {
        if (name != current) continue;
        // For rows that start at "scene1", the number 3 of "scene3" is already the zero-based
        // index of the row after it.
        const int number = CFunc::ParseInt32(std::string_view(name).substr(kPrefix)).value_or(0);
        const int count = static_cast<int>(rowNames.size());
        // With 5 rows "scene5" wraps to 0. Adding the count before the second modulo lifts a
        // negative remainder into range: -1 becomes 4.
        return ((number % count) + count) % count;
    }
    return std::nullopt;
}

void SelectSceneOSA::InitData() {
    if (!_isInitData) {
        Data.clear();
        if (const RunState* tables = RunState::Tables())
            for (const auto& [name, row] : tables->sceneDataDic) Data.push_back(row);
        Init();
        ResetItems(static_cast<int>(Data.size()));
        _isInitData = true;
    } else {
        Refresh();
    }
    ScrollToIndex();
}

void SelectSceneOSA::ScrollToIndex() {
    std::vector<std::string> names;
    for (const SceneData& row : Data) names.push_back(row.name);
    const RunState& state = RunState::Current();
    // Without a house the name stays empty, ScrollIndex gives no value and the list keeps its
    // position.
    const std::string current = state.house ? Common::GetCurSceneName() : std::string();
    if (const auto index = ScrollIndex(names, current)) ScrollTo(*index, 0.0f, 0.0f);
}

std::unique_ptr<engine::RecyclingListView::ViewsHolder> SelectSceneOSA::CreateViewsHolder(int itemIndex) {
    const engine::SceneObject* prefab = _itemPrefab.Get();
    if (!prefab) return nullptr;
    auto holder = std::make_unique<SceneItemViewHolder>();
    engine::SceneObject* copy = engine::SceneObject::Instantiate(prefab, content() ? content()->gameObject() : nullptr);
    copy->SetActive(true);
    // Root and map go in before CollectViews, which searches under the root and copies the map
    // handle into the click listener; a map set later would not reach that listener.
    holder->root = copy;
    holder->itemIndex = itemIndex;
    holder->_map = _map;
    holder->CollectViews();
    return holder;
}

void SelectSceneOSA::UpdateViewsHolder(ViewsHolder& holder) {
    // The cast holds because CreateViewsHolder makes no other holder type.
    auto& entry = static_cast<SceneItemViewHolder&>(holder);
    if (entry.itemIndex < 0 || entry.itemIndex >= static_cast<int>(Data.size())) return;
    entry.BindSceneData(Data[entry.itemIndex]);
    // Named after its restaurant, so that scripts and tests can tap an entry by path.
    if (engine::SceneObject* root = entry.root.Get()) root->SetName("Scene_" + entry._bindSceneName);
    entry.RefreshUI();
}
