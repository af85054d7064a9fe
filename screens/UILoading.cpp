#include "screens/UILoading.h"

#include <algorithm>

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered =
    engine::TypeRegistry::Register<UILoading>("UILoading").Base<BaseUI>().Field("_progress", &UILoading::_progress).Done();
}

void UILoading::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    RefreshProgress(0.0f);
}

void UILoading::OnHide() { BaseUI::OnHide(); }

void UILoading::RefreshProgress(float value) {
    progress_ = std::clamp(value, 0.0f, 1.0f);
    if (engine::Image* bar = _progress.Get()) bar->SetFillAmount(progress_);
}
