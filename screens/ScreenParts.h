#pragma once

#include <string>

#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The small reads and writes the pop-ups make on their parts, each a no-op on a missing part.
class ScreenParts {
public:
    static void SetText(const engine::Handle<engine::Text>& text, const std::string& value);
    static std::string TextOf(const engine::Handle<engine::Text>& text);
    static void Show(const engine::Handle<engine::RectTransform>& part, bool on);
    static bool Shown(const engine::Handle<engine::RectTransform>& part);
};
