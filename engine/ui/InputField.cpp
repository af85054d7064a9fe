/*
 * Filters what is entered into a text field, keeps the result and mirrors it on screen. Whole
 * texts go through Filter, typed ones are taken character by character, and both use the same
 * Accepts test and count UTF-8 characters. A stored change is shown first and announced through
 * onValueChanged afterwards, so listeners find the display up to date. Focus is a separate flag:
 * selection or typing sets it, and clearing it runs onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cstring>

#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool names = EnumNames<InputField::ContentType>::Set({
    {"Standard", InputField::ContentType::Standard},
    {"IntegerNumber", InputField::ContentType::IntegerNumber},
    {"DecimalNumber", InputField::ContentType::DecimalNumber},
    {"Alphanumeric", InputField::ContentType::Alphanumeric},
    {"Name", InputField::ContentType::Name},
    {"EmailAddress", InputField::ContentType::EmailAddress},
    {"Password", InputField::ContentType::Password},
    {"Pin", InputField::ContentType::Pin},
});

// Text set through this property runs no onValueChanged and is filtered by the content type and
// limit held at that moment, so those two belong before it.
const bool registered = TypeRegistry::Register<InputField>("InputField")
                            .Base<Selectable>()
                            .Field("contentType", &InputField::contentType)
                            .Field("characterLimit", &InputField::characterLimit)
                            .Property<std::string>(
                                "text", [](const InputField& f) { return f.text(); },
                                [](InputField& f, const std::string& t) { f.SetTextWithoutNotify(t); })
                            .Property<Handle<Text>>(
                                "textComponent", [](const InputField& f) { return Handle<Text>(f.textComponent()); },
                                [](InputField& f, const Handle<Text>& t) { f.SetTextComponent(t.Get()); })
                            .Property<Handle<Graphic>>(
                                "placeholder", [](const InputField& f) { return Handle<Graphic>(f.placeholder()); },
                                [](InputField& f, const Handle<Graphic>& g) { f.SetPlaceholder(g.Get()); })
                            .Done();

// Length of the UTF-8 character starting with this byte (1 for a stray byte, kept as is).
std::size_t CharLength(unsigned char lead) {
    // Example: 0xC3 starts a 2-byte character and 0xE2 a 3-byte one. Continuation bytes (0x80 to
    // 0xBF) and bytes from 0xF8 up count as 1, so a walk over the text still moves on.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

template <class Fn>
void ForEachChar(std::string_view text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = CharLength(static_cast<unsigned char>(text[i]));
        // A character cut off at the end of the text is handed over with the bytes it has.
        if (i + n > text.size()) n = text.size() - i;
        fn(text.substr(i, n));
        i += n;
    }
}

int CountChars(std::string_view text) {
    int n = 0;
    ForEachChar(text, [&](std::string_view) { ++n; });
    return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool InputField::Accepts(ContentType contentType, std::string_view ch, const std::string& current) {
    if (ch.empty()) return false;
    const bool ascii = ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80;
    const char c = ch[0];
    if (ascii && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) return false;  // control characters
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::Pin: return ascii && IsDigit(c);
        // The sign is taken only as the first kept character: "1-2" becomes "12".
        case ContentType::IntegerNumber: return ascii && (IsDigit(c) || (c == '-' && current.empty()));
        case ContentType::DecimalNumber:
            // One '.' may stand anywhere: "1.2.3" becomes "1.23", and "-.5" is kept.
            return ascii && (IsDigit(c) || (c == '-' && current.empty()) ||
                             (c == '.' && current.find('.') == std::string::npos));
        case ContentType::Alphanumeric: return ascii && (IsDigit(c) || IsAsciiLetter(c));
        case ContentType::Name:
            // Letters of other scripts come as multi-byte characters.
            return !ascii || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-';
        case ContentType::EmailAddress:
            // strchr would also find the terminating zero, but a zero byte was already refused
            // above as a control character.
            return ascii && (IsDigit(c) || IsAsciiLetter(c) || std::strchr("!#$%&'*+-/=?^_`{|}~.@", c) != nullptr);
    }
    return false;
}

std::string InputField::Filter(std::string_view text, ContentType type, int limit) {
    std::string out;
    int count = 0;
    ForEachChar(text, [&](std::string_view ch) {
        if (limit > 0 && count >= limit) return;
        // Tests against the text kept so far, not the input: for an integer, "a-5" loses the 'a'
        // and then takes '-' as its first character, giving "-5". Refused characters don't use up
        // the limit: "1a23" limited to 2 gives "12".
        if (!Accepts(type, ch, out)) return;
        out.append(ch);
        ++count;
    });
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    text_ = Filter(text, contentType, characterLimit);
    Show();
}

void InputField::SetText(std::string_view text) {
    const std::string before = text_;
    SetTextWithoutNotify(text);
    // Compared after filtering, so input that filters down to the old text runs no event.
    if (text_ != before) onValueChanged.Invoke(this, text_);
}

int InputField::TypeText(std::string_view characters) {
    if (!IsInteractable()) return 0;
    if (!focused_) ActivateInputField();
    int accepted = 0;
    ForEachChar(characters, [&](std::string_view ch) {
        // Counted afresh for each character, since an onValueChanged listener can change the text
        // in between.
        if (characterLimit > 0 && CountChars(text_) >= characterLimit) return;
        if (!Accepts(contentType, ch, text_)) return;
        text_.append(ch);
        ++accepted;
        Show();
        onValueChanged.Invoke(this, text_);
    });
    return accepted;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again, or a disable after
    // a deselect, doesn't run onEndEdit a second time.
    focused_ = false;
    onEndEdit.Invoke(this, text_);
}

void InputField::OnSelect(PointerEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(PointerEventData& eventData) {
    Selectable::OnDeselect(eventData);
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Closing the panel ends the edit, as the keyboard goes away.
    DeactivateInputField();
}

void InputField::Show() {
    // Read at each call, so a new contentType changes the masking only at the next Show. The mask
    // has one '*' per character, not per byte: "é1" is three bytes and shows as two stars.
    const bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
    if (Text* t = textComponent_.Get())
        t->SetText(masked ? std::string(static_cast<std::size_t>(CountChars(text_)), '*') : text_);
    if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

}  // namespace engine
