#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"

// The holder of one grid cell of the upgrade screen: the cell made from its template under the
// list's content, and its component. The grids bind each holder to a card and name its root
// after the card, so a tap finds a cell by the item's name.
template <class Cell>
class UpgradeCellHolder : public engine::RecyclingListView::ViewsHolder {
public:
    engine::Handle<Cell> cell;

    // The list's hooks: cells from the template, set up by `init`, bound by `bind(cell, index)`.
    // Holder is the grid's own holder class, derived from this one.
    template <class Holder = UpgradeCellHolder>
    static void Hook(engine::RecyclingListView& list, const engine::Handle<engine::SceneObject>& prefab,
                     std::function<void(Cell&)> init, std::function<void(Cell&, int)> bind) {
        engine::Handle<engine::RecyclingListView> at(&list);
        list.SetCreateHolder([at, prefab, init](int) -> std::unique_ptr<engine::RecyclingListView::ViewsHolder> {
            auto holder = std::make_unique<Holder>();
            const engine::SceneObject* source = prefab.Get();
            engine::RecyclingListView* view = at.Get();
            if (!source || !view || !view->content()) {
                engine::Log::Error("UpgradeCellHolder: no cell template");
                holder->root = engine::SceneObject::Create("Cell");
                return holder;
            }
            engine::SceneObject* made = engine::SceneObject::Instantiate(source, view->content()->gameObject());
            made->SetActive(true);
            holder->root = made;
            if (Cell* c = made->GetComponent<Cell>()) {
                holder->cell = c;
                if (init) init(*c);
            }
            return holder;
        });
        list.SetBindHolder([bind](engine::RecyclingListView::ViewsHolder& vh) {
            auto& holder = static_cast<UpgradeCellHolder&>(vh);
            if (Cell* c = holder.cell.Get(); c && bind) bind(*c, holder.itemIndex);
        });
    }

    // Cells of a grid over a list of items (its component's own member, which outlives the
    // list): cell i shows items[i] through its RefreshUI. Initialises the list.
    template <class Holder = UpgradeCellHolder, class Item>
    static void HookItems(engine::RecyclingListView* list, const engine::Handle<engine::SceneObject>& prefab,
                          const std::vector<Item>& items, std::function<void(Cell&)> init) {
        if (!list) return;
        const std::vector<Item>* shown = &items;
        Hook<Holder>(*list, prefab, std::move(init), [shown](Cell& cell, int index) {
            if (index >= 0 && index < static_cast<int>(shown->size()))
                cell.RefreshUI((*shown)[static_cast<std::size_t>(index)]);
        });
        list->Init();
    }
    // The list shows `count` items again, or rebinds the ones in view; nothing before its Init.
    static void Reset(engine::RecyclingListView* list, int count) {
        if (list && list->isInitialized()) list->ResetItems(count);
    }
    static void Rebind(engine::RecyclingListView* list) {
        if (list && list->isInitialized()) list->Refresh();
    }
};
