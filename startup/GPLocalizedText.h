#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Text.h"

// Shows the localised text of its key in a text component (its own object's when not set).
class GPLocalizedText : public engine::Component {
public:
    void Start() override;
    // Stores the key and shows its text at once, ready table or not.
    void SetText(int key);

    int _key = 0;
    engine::Handle<engine::Text> selfText;

private:
    engine::Text* FindText();
};
