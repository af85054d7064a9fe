#pragma once

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Text.h"

// The general refusal toast (no advert ready, not enough money or keys): one line for 2 s of
// game time. Opened with OnOpen(std::string); a new text while it shows replaces the text and
// restarts the 2 s.
class UIFailHint : public BaseUI {
public:
    engine::Handle<engine::Text> _hintText;

    // Under the root screen registry, the toast is its refusal toast unless content names another.
    void OnAfterLoad() override;
    void OnInit() override;
    // The argument is the text (std::string or const char*; none shows an empty line). Anything
    // else is refused with an error and changes nothing.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    // Hides the toast at once and drops a pending hide.
    void HideHint();
    // Shows the localised text of the key on the screen registry's toast; a warning without one.
    static void Show(int key);

    static constexpr float kShowSeconds = 2.0f;
};
