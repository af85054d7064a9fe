/*
 * Writes one order number into sorting state: the start, a set isUpdata and SetUIDepth end in
 * ChangeDepth, which reads the fields as they stand at that moment.
 */
#include "screens/UIDepth.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIDepth>("UIDepth")
                            .Field("order", &UIDepth::order)
                            .Field("isUI", &UIDepth::isUI)
                            .Field("isUpdata", &UIDepth::isUpdata)
                            .Done();
}

void UIDepth::Start() { ChangeDepth(); }

void UIDepth::Update() {
    if (!isUpdata) return;
    // Cleared before the work, so one request gives one pass.
    isUpdata = false;
    ChangeDepth();
}

void UIDepth::ChangeDepth() {
    if (isUI) {
        engine::Canvas* canvas = GetComponent<engine::Canvas>();
        // An object without a canvas gets one here; without the override the order would not count
        // apart from the parent canvas.
        if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
        return;
    }
    for (engine::Renderer* renderer : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        renderer->sortingOrder = order;
}

void UIDepth::SetUIDepth(int nOrder, bool IsUI) {
    order = nOrder;
    isUI = IsUI;
    ChangeDepth();
}
