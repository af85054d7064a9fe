/*
 * Estimates a label's layout from fixed advances per character instead of a font. The shown text
 * is decoded to code points, cut into line spans and placed in the rect by alignment. The
 * preferred sizes come from the same layout code, so they agree with the generated lines. Setters
 * for values that feed the preferred sizes mark the layout dirty.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using HWrap = Text::HorizontalWrapMode;
using VWrap = Text::VerticalWrapMode;

// Globals in one file initialise in order, so the enum names exist before the type registration
// below, which also tests this result.
const bool names = EnumNames<HWrap>::Set({{"Wrap", HWrap::Wrap}, {"Overflow", HWrap::Overflow}}) &&
                   EnumNames<VWrap>::Set({{"Truncate", VWrap::Truncate}, {"Overflow", VWrap::Overflow}});

const bool registered =
    names && TypeRegistry::Register<Text>("Text")
                 .Base<Graphic>()
                 .Property<std::string>("text", &Text::text, &Text::SetText)
                 .Property<int>("fontSize", &Text::fontSize, &Text::SetFontSize)
                 .Property<float>("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
                 .Property<bool>("richText", &Text::supportRichText, &Text::SetSupportRichText)
                 .Property<TextAnchor>("alignment", &Text::alignment, &Text::SetAlignment)
                 .Property<HWrap>("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
                 .Property<VWrap>("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
                 .Done();

// Decodes UTF-8; a malformed byte stands for one character of its own.
std::vector<char32_t> Decode(std::string_view s) {
    // The lead byte gives the number of continuation bytes and the top bits; each continuation
    // byte adds six more. E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D.
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = b;
        if (b >= 0xF0 && b < 0xF8) {
            extra = 3;
            cp = b & 0x07u;
        } else if (b >= 0xE0) {
            extra = 2;
            cp = b & 0x0Fu;
        } else if (b >= 0xC0) {
            extra = 1;
            cp = b & 0x1Fu;
        }
        // Continuation bytes and bytes from F8 up can't start a character; this overrides what the
        // branches above chose for them.
        if (b >= 0x80 && (b < 0xC0 || b >= 0xF8)) extra = -1;
        // The last continuation byte must lie inside the string, or the loop below would read past
        // its end.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0u) != 0x80u)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so decoding picks up again at the next valid lead byte. A
            // cut-off E4 B8 at the end gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// U+3000 is also in the IsWide ranges: it advances like a wide character but is handled as a space
// when lines are broken, so LayOut tests IsSpace first.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

const std::array<std::string_view, 6> kTags = {"b", "i", "color", "size", "material", "quad"};

// Length of a recognised rich-text tag at the start of s, or 0.
std::size_t TagLength(std::string_view s) {
    // The shortest tag, such as <b>, has three characters.
    if (s.size() < 3 || s[0] != '<') return 0;
    const auto close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(1, close - 1);
    if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
    const auto eq = inner.find('=');
    // Without '=' the whole inner text is the name. For <color=red> the name is "color" and the
    // length returned is 11. Names must match exactly, and closing tags count without a matching
    // opening one.
    const std::string_view name = inner.substr(0, eq);
    for (auto tag : kTags)
        if (name == tag) return close + 1;
    return 0;
}

}  // namespace

std::string Text::StripRichText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Going byte by byte can't split a character, since '<' never occurs inside a multi-byte UTF-8
    // sequence. Unrecognised tags stay as text.
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = TagLength(s.substr(i))) {
            i += n;
            continue;
        }
        out.push_back(s[i++]);
    }
    return out;
}

std::string Text::shownText() const { return richText_ ? StripRichText(text_) : text_; }

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetLayoutDirty();
}

void Text::SetFontSize(int size) {
    if (size < 0) {
        Log::Error("Text.fontSize: refused a negative size on \"" + name() + "\"", this);
        return;
    }
    fontSize_ = size;
    SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (!std::isfinite(spacing)) {
        Log::Error("Text.lineSpacing: refused a non-finite spacing", this);
        return;
    }
    lineSpacing_ = spacing;
    SetLayoutDirty();
}

void Text::SetSupportRichText(bool value) {
    richText_ = value;
    SetLayoutDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    horizontalOverflow_ = mode;
    SetLayoutDirty();
}

// Works in three steps: an advance per character, half-open spans of characters for the lines,
// then positions. The spans cover all characters in order without gaps, so each one gets a
// position. A wrapWidth of 0 or less turns wrapping off.
Text::Layout Text::LayOut(std::string_view shown, float wrapWidth) const {
    Layout layout;
    const std::vector<char32_t> cps = Decode(shown);
    const float size = static_cast<float>(fontSize_);
    std::vector<float> adv(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i)
        adv[i] = cps[i] == U'\n' ? 0.0f : size * (IsWide(cps[i]) ? kWideAdvance : kNarrowAdvance);
    const bool wrap = wrapWidth > 0.0f;
    // Keeps rounding in the summed advances from breaking a line that fits exactly.
    const float slack = 1e-3f;

    struct Span {
        std::size_t begin, end;
    };
    std::vector<Span> spans;
    // Trimming the end makes centre and right alignment follow the visible text: "ab " at size 14
    // measures 14, not 21.
    auto lineWidth = [&](std::size_t b, std::size_t e) {
        while (e > b && (IsSpace(cps[e - 1]) || cps[e - 1] == U'\n')) --e;  // trailing spaces hang
        float w = 0.0f;
        for (std::size_t k = b; k < e; ++k) w += adv[k];
        return w;
    };

    std::size_t p = 0;
    while (p <= cps.size()) {
        std::size_t pe = p;
        while (pe < cps.size() && cps[pe] != U'\n') ++pe;
        const std::size_t paraEnd = pe < cps.size() ? pe + 1 : pe;  // the break belongs to its line
        std::size_t lineStart = p;
        std::size_t i = p;
        while (wrap && i < pe) {
            // Next token: one space, one wide character, or a run of other characters.
            std::size_t te = i + 1;
            if (!IsSpace(cps[i]) && !IsWide(cps[i]))
                while (te < pe && !IsSpace(cps[te]) && !IsWide(cps[te])) ++te;
            // A space never starts a new line; it stays on the line it follows.
            if (IsSpace(cps[i])) {
                i = te;
                continue;
            }
            float tw = 0.0f;
            for (std::size_t k = i; k < te; ++k) tw += adv[k];
            if (i > lineStart && lineWidth(lineStart, i) + tw > wrapWidth + slack) {
                spans.push_back({lineStart, i});
                lineStart = i;
                // The same word is looked at again as the first on its new line, so one wider than
                // the rect still reaches the split below.
                continue;
            }
            if (i == lineStart && tw > wrapWidth + slack) {
                // A word wider than the rect breaks inside itself, at least one character a line.
                float run = 0.0f;
                // Taking the first character unconditionally guarantees progress even when the
                // rect is narrower than one character. At size 10 and width 12, "aaaaa" splits
                // into "aa", "aa" and "a".
                std::size_t k = i;
                while (k < te && (k == i || run + adv[k] <= wrapWidth + slack)) run += adv[k++];
                if (k < te) {
                    spans.push_back({lineStart, k});
                    lineStart = k;
                    i = k;
                    continue;
                }
            }
            i = te;
        }
        spans.push_back({lineStart, paraEnd});
        // Text ending in a line break makes one more pass with p at the end, which adds an empty
        // last line: "a\n" has two lines.
        if (pe >= cps.size()) break;
        p = pe + 1;
    }
    // The loop pushes one empty span even for empty text; dropping it gives zero lines and so zero
    // height.
    if (cps.empty()) spans.clear();

    const float lineHeight = size * kLineHeight * lineSpacing_;
    const Rect r = gameObject() ? rectTransform()->rect() : Rect{};
    // Relies on TextAnchor being numbered row by row, three columns each, from the top left: 5
    // gives row 1 and column 2, the middle right.
    const int anchor = static_cast<int>(alignment_);
    const int row = anchor / 3;
    const int column = anchor % 3;
    const float total = lineHeight * static_cast<float>(spans.size());
    // The y axis points up, so lines go down from here. Two lines at size 14 and spacing 1 total
    // 32.2, so a middle row starts 16.1 above the centre.
    float top = r.yMax();
    if (row == 1)
        top = r.center().y + total * 0.5f;
    else if (row == 2)
        top = r.yMin() + total;

    layout.characters.resize(cps.size());
    for (std::size_t li = 0; li < spans.size(); ++li) {
        const Span s = spans[li];
        Line line;
        line.startCharIdx = static_cast<int>(s.begin);
        line.height = lineHeight;
        line.topY = top - lineHeight * static_cast<float>(li);
        line.width = lineWidth(s.begin, s.end);
        float x = r.xMin();
        if (column == 1)
            x = r.center().x - line.width * 0.5f;
        else if (column == 2)
            x = r.xMax() - line.width;
        // Trailing spaces are placed too, though the line width leaves them out, so with right
        // alignment they lie beyond the rect's edge.
        for (std::size_t k = s.begin; k < s.end; ++k) {
            layout.characters[k].cursorPos = {x, line.topY};
            layout.characters[k].advance = adv[k];
            x += adv[k];
        }
        layout.lines.push_back(line);
    }
    return layout;
}

Text::Layout Text::GenerateLayout() const {
    // A width of 0 tells LayOut not to wrap, so a rect without width lays out like overflow mode.
    const float width =
        horizontalOverflow_ == HorizontalWrapMode::Wrap && gameObject() ? rectTransform()->rect().width : 0.0f;
    return LayOut(shownText(), width);
}

float Text::PreferredWidthOf(std::string_view s) const {
    const std::string shown = richText_ ? StripRichText(s) : std::string(s);
    float best = 0.0f;
    // Explicit line breaks still split the text, so this is the widest paragraph, not the sum of
    // them.
    for (const Line& l : LayOut(shown, 0.0f).lines) best = std::max(best, l.width);
    return best;
}

float Text::preferredWidth() const { return PreferredWidthOf(text_); }

float Text::preferredHeight() const {
    // Depends on the rect's present width, so that must be settled before the height is read.
    // Three lines at size 14 and spacing 1 give 48.3.
    const Layout l = GenerateLayout();
    return static_cast<float>(l.lines.size()) * static_cast<float>(fontSize_) * kLineHeight * lineSpacing_;
}

}  // namespace engine
