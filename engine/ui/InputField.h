#pragma once

#include <string>
#include <string_view>

#include "engine/object/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A one-line text entry. A tap (selection) focuses it; losing the selection, or
// DeactivateInputField, ends the edit and runs onEndEdit with the text. Typed characters go
// through the content type's filter and the character limit (in characters, not bytes; 0 = no
// limit); each accepted character runs onValueChanged. SetText applies the same filter and limit
// and runs onValueChanged when the text changes. The text component shows the text (masked with
// '*' for passwords and pins); the placeholder shows only while the text is empty.
class InputField : public Selectable {
public:
    enum class ContentType {
        Standard,       // any character but control characters
        IntegerNumber,  // digits, a leading '-'
        DecimalNumber,  // digits, a leading '-', one '.'
        Alphanumeric,   // ASCII letters and digits
        Name,           // letters (any script), spaces, ' and -
        EmailAddress,   // ASCII letters, digits and the address characters
        Password,       // as Standard, shown masked
        Pin,            // digits, shown masked
    };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Types the characters at the end, as a keyboard would: refused ones are skipped.
    // Focuses the field first. Answers how many were accepted.
    int TypeText(std::string_view characters);

    Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text) {
        textComponent_ = text;
        Show();
    }
    Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* graphic) {
        placeholder_ = graphic;
        Show();
    }

    void OnSelect(PointerEventData& eventData) override;
    void OnDeselect(PointerEventData& eventData) override;
    void OnDisable() override;

    // The characters of `text` (UTF-8) that content type and limit let through, in order.
    static std::string Filter(std::string_view text, ContentType type, int limit);

private:
    // Accepts one character (UTF-8 bytes) after the current text, or refuses it.
    static bool Accepts(ContentType type, std::string_view character, const std::string& current);
    void Show();

    std::string text_;
    bool focused_ = false;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
};

}  // namespace engine
