#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// A UI label. Headless there is no font, so sizes are estimated (and only estimated):
//  - each character advances 0.5 x fontSize, and a wide one (CJK ideographs, kana, Hangul,
//    full-width forms, emoji) 1.0 x fontSize; a line break advances nothing;
//  - a line is 1.15 x fontSize x lineSpacing high;
//  - with rich text on, the tags b, i, color, size, material and quad are not characters
//    (and size tags do not change the estimate);
//  - with wrapping on, lines break greedily at spaces before a word that would cross the rect's
//    width, before any wide character, and inside a word that is wider than the rect by itself.
// preferredWidth is the widest line without wrapping; preferredHeight counts the lines wrapped
// at the current rect width (none when the width is 0). Empty text is 0 x 0.
class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

    static constexpr float kNarrowAdvance = 0.5f;
    static constexpr float kWideAdvance = 1.0f;
    static constexpr float kLineHeight = 1.15f;

    // The laid-out text in the text's local units. A character's cursor is its left edge on the
    // top of its line; characters are those of the shown text (rich-text tags removed,
    // spaces and line breaks kept).
    struct Line {
        int startCharIdx = 0;
        float topY = 0.0f;
        float height = 0.0f;
        float width = 0.0f;
    };
    struct Character {
        glm::vec2 cursorPos{0.0f};
        float advance = 0.0f;
    };
    struct Layout {
        std::vector<Line> lines;
        std::vector<Character> characters;
        int characterCount() const { return static_cast<int>(characters.size()); }
        int lineCount() const { return static_cast<int>(lines.size()); }
    };

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    // Negative sizes are refused with an error.
    void SetFontSize(int size);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool value);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }

    // The text as shown: rich-text tags removed when rich text is on.
    std::string shownText() const;
    // The unwrapped width of any string in this label's settings.
    float PreferredWidthOf(std::string_view s) const;
    // The text laid out in the current rect.
    Layout GenerateLayout() const;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    static std::string StripRichText(std::string_view s);

private:
    Layout LayOut(std::string_view shown, float wrapWidth) const;

    std::string text_;
    int fontSize_ = 14;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
};

}  // namespace engine
