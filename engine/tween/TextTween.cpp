/*
 * Types a text out by cutting it at precomputed byte offsets. Boundaries() scans the text once in
 * the constructor, Begin() looks up how much is already shown, and Apply() turns the eased
 * fraction into a character count and writes that prefix. Tags and multi-byte characters matter in
 * the scan alone; later steps just index the table.
 */
#include "engine/tween/TextTween.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Length of the rich-text tag at text[i] ('<'), or 0 when it is plain text ("a < b").
std::size_t TagLength(std::string_view text, std::size_t i) {
    const std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return 0;
    const std::string_view inner = text.substr(i + 1, close - i - 1);
    // In "x <y <b>" the first '<' finds the '>' of the tag, but the '<' in between marks it as
    // plain text.
    if (inner.empty() || inner.find('<') != std::string_view::npos) return 0;
    const char c = inner[0];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && c != '/' && c != '#') return 0;
    return close - i + 1;
}

bool IsClosingTag(std::string_view text, std::size_t i) { return i + 1 < text.size() && text[i + 1] == '/'; }

// Bytes of the UTF-8 character starting at text[i]; stray bytes count as one character.
std::size_t CharLength(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (b >= 0xF0 && b < 0xF8) n = 4;
    else if (b >= 0xE0) n = b < 0xF0 ? 3 : 1;
    else if (b >= 0xC0) n = 2;
    return std::min(n, text.size() - i);
}

}  // namespace

// "<b>Hi</b>!" gives {0, 4, 9, 10}: the opening tag joins the H after it, and the closing tag
// moves the entry of the i from 5 to 9.
std::vector<std::size_t> TextTween::Boundaries(std::string_view text) {
    std::vector<std::size_t> ends{0};
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (const std::size_t tag = TagLength(text, i)) {
                // Closing tags right after a character belong to it.
                if (IsClosingTag(text, i) && ends.size() > 1 && ends.back() == i) ends.back() = i + tag;
                i += tag;
                continue;
            }
        }
        i += CharLength(text, i);
        ends.push_back(i);
    }
    return ends;
}

int TextTween::VisibleLength(std::string_view text) { return static_cast<int>(Boundaries(text).size()) - 1; }

std::string TextTween::Reveal(std::string_view text, int count) {
    const auto ends = Boundaries(text);
    const int n = static_cast<int>(ends.size()) - 1;
    if (count >= n) return std::string(text);
    if (count <= 0) return {};
    return std::string(text.substr(0, ends[static_cast<std::size_t>(count)]));
}

TextTween::TextTween(Getter getter, Setter setter, std::string text, float duration)
    : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), text_(std::move(text)),
      ends_(Boundaries(text_)) {}

void TextTween::Begin() {
    from_ = 0;
    if (!getter_) return;
    const std::string current = getter_();
    if (current.empty() || text_.compare(0, current.size(), current) != 0) return;
    // A match that ends inside a character or tag finds no entry, so typing starts from 0.
    for (std::size_t k = 0; k < ends_.size(); ++k)
        if (ends_[k] == current.size()) from_ = static_cast<int>(k);
}

void TextTween::Apply(float e) {
    if (!setter_) return;
    const int n = static_cast<int>(ends_.size()) - 1;
    // The table ends at the last character, so the whole text is written here to include tags that
    // follow it.
    if (e == 1.0f || n == 0) {
        setter_(text_);
        return;
    }
    // Rounds down: with 10 characters and 4 already shown, e 0.5 gives 4 + 3 = 7. The clamp covers
    // the back curves, whose e leaves [0, 1].
    const auto typed = static_cast<int>(std::floor(static_cast<double>(e) * (n - from_)));
    const int count = std::clamp(from_ + typed, 0, n);
    setter_(count == n ? text_ : text_.substr(0, ends_[static_cast<std::size_t>(count)]));
}

}  // namespace engine
