/*
 * Fills numbered placeholders in one pass from left to right, copying plain characters and folding
 * doubled braces on the way. Inserted values are not scanned again, so braces inside a value stay
 * as they are.
 */
#include "core/TextFormat.h"

#include <charconv>

#include "core/Fun.h"

namespace {
constexpr int kMaxWidth = 1000;
}  // namespace

std::string TextFormat::Format(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i);
        bool ok = close != std::string_view::npos;
        std::string_view inner = ok ? text.substr(i + 1, close - i - 1) : std::string_view{};
        // For "{1,-4}" the index text is "1" and the width text "-4". Without a comma, find gives
        // npos and substr takes the whole of inner.
        std::string_view indexText = inner.substr(0, inner.find(','));
        std::string_view widthText;
        if (const std::size_t comma = inner.find(','); comma != std::string_view::npos)
            widthText = inner.substr(comma + 1);
        std::size_t index = 0;
        int width = 0;
        if (ok) {
            auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            // The number must reach the end of its text, so "1x" and " 1" are refused, and so is
            // "-1", as index is unsigned.
            ok = ec == std::errc() && p == indexText.data() + indexText.size() && !indexText.empty();
        }
        // An empty width, as in "{0,}", is skipped and counts as 0.
        if (ok && !widthText.empty()) {
            auto [p, ec] = std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
            // A width is a column, not a request for gigabytes of spaces.
            ok = ec == std::errc() && p == widthText.data() + widthText.size() && width >= -kMaxWidth &&
                 width <= kMaxWidth;
        }
        if (!ok || index >= values.size()) {
            Fun::LogWarning("GPLocalizeMgr: placeholder without a value in \"" + std::string(text) + "\"");
            // With no closing brace the rest of the text is copied; otherwise copying includes the
            // brace. Either way i moves forward, so the loop ends.
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        const std::string& value = values[index];
        const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
        // Width is measured in bytes: "abc" with width 5 gets two spaces in front. A longer value
        // is not cut.
        if (width > 0 && value.size() < pad) out.append(pad - value.size(), ' ');
        out += value;
        if (width < 0 && value.size() < pad) out.append(pad - value.size(), ' ');
        i = close + 1;
    }
    return out;
}
