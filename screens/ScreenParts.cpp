/*
 * Resolves the handle on each call and touches the part only if it still exists, so callers need
 * no checks of their own.
 */
#include "screens/ScreenParts.h"

#include "engine/object/SceneObject.h"

void ScreenParts::SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

std::string ScreenParts::TextOf(const engine::Handle<engine::Text>& text) {
    const engine::Text* t = text.Get();
    return t ? t->text() : std::string();
}

void ScreenParts::Show(const engine::Handle<engine::RectTransform>& part, bool on) {
    if (engine::RectTransform* rect = part.Get()) rect->gameObject()->SetActive(on);
}

// Reads the part's own switch, so a part under an inactive parent can still count as shown.
bool ScreenParts::Shown(const engine::Handle<engine::RectTransform>& part) {
    const engine::RectTransform* rect = part.Get();
    return rect && rect->gameObject()->activeSelf();
}
