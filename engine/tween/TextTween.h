#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// A typewriter: reveals the characters of a text over the duration. Characters are UTF-8 code
// points; rich-text tags ("<color=#FF0000>", "</color>", "<b>", ...) take no time and are
// never cut: a tag shows whole once the text before it shows, and closing tags show together
// with the last character they enclose. When the text held at the start is already the
// beginning of the new text (up to a character boundary), typing goes on from there;
// otherwise it starts from the empty text.
class TextTween : public Tween {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    TextTween(Getter getter, Setter setter, std::string text, float duration);

    // Number of visible characters (tags excluded).
    static int VisibleLength(std::string_view text);
    // The first `count` visible characters with their tags whole.
    static std::string Reveal(std::string_view text, int count);

    const std::string& text() const { return text_; }

protected:
    void Begin() override;
    void Apply(float e) override;

private:
    // ends[k]: bytes of the text that show k characters (k = 0 .. visible length).
    static std::vector<std::size_t> Boundaries(std::string_view text);

    Getter getter_;
    Setter setter_;
    std::string text_;
    std::vector<std::size_t> ends_;
    int from_ = 0;
};

}  // namespace engine
