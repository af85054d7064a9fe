/*
 * Shows a short text and takes it away by a delayed call: Show finds the toast through the root
 * screen and opens it with the localised text, OnShow writes the text and starts the timer, and
 * HideHint ends it.
 */
#include "screens/UIFailHint.h"

#include <string>

#include "core/Fun.h"
#include "data/LocalText.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIFailHint>("UIFailHint")
                            .Base<BaseUI>()
                            .Field("_hintText", &UIFailHint::_hintText)
                            .Message("HideHint", &UIFailHint::HideHint)
                            .Done();
}  // namespace

void UIFailHint::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiFailHint) main->_uiFailHint = this;
}

void UIFailHint::OnInit() { BaseUI::OnInit(); }

void UIFailHint::OnShow(const std::any& tuple) {
    std::string text;
    // The type must match exactly; a null character pointer gives an empty line, since building a
    // string from null is undefined.
    if (const auto* s = std::any_cast<std::string>(&tuple)) text = *s;
    else if (const auto* c = std::any_cast<const char*>(&tuple)) text = *c ? *c : "";
    else if (tuple.has_value()) {
        engine::Log::Error("UIFailHint: the toast was given something that is not a text; nothing shown");
        return;
    }
    const bool wasActive = gameObject()->activeSelf();
    if (engine::Text* label = _hintText.Get()) label->SetText(text);
    // On a visible toast the old timer goes first, or it would hide the new text too early.
    if (wasActive) CancelInvoke("HideHint");
    else BaseUI::OnShow(tuple);
    Invoke("HideHint", kShowSeconds);
}

void UIFailHint::OnHide() { BaseUI::OnHide(); }

void UIFailHint::HideHint() {
    OnHide();
    // An early hide must not leave a timer that cuts the next text short.
    CancelInvoke("HideHint");
}

void UIFailHint::Show(int key) {
    const UIMain* main = UIMain::inst();
    UIFailHint* toast = main ? main->_uiFailHint.Get() : nullptr;
    if (!toast) {
        Fun::LogWarning("UIFailHint: no refusal toast for text " + std::to_string(key));
        return;
    }
    toast->OnOpen(LocalText::Get(key));
}
