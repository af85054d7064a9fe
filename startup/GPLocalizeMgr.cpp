#include "startup/GPLocalizeMgr.h"

#include <charconv>

#include "core/Fun.h"
#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Application.h"

namespace {

constexpr int kMaxWidth = 1000;
const bool registered = engine::TypeRegistry::Register<GPLocalizeMgr>("GPLocalizeMgr")
                            .Field("chineseFont", &GPLocalizeMgr::chineseFont)
                            .Field("thaiFont", &GPLocalizeMgr::thaiFont)
                            .Field("otherFont", &GPLocalizeMgr::otherFont)
                            .Done();

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A file saved with Windows line ends would leave a CR on every last cell.
std::string_view WithoutCR(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string WithLineBreaks(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

}  // namespace

void GPLocalizeMgr::Awake() { Port<LocalizeMgrPort>::Bind(*this); }

void GPLocalizeMgr::OnDestroy() { Port<LocalizeMgrPort>::Unbind(*this); }

std::string GPLocalizeMgr::LocalizedText(int key, const std::vector<std::string>& values) {
    auto found = localizedText.find(key);
    if (found == localizedText.end()) return missingTextString;
    return Format(found->second, values);
}

GPLocalizeMgr* GPLocalizeMgr::OnInit() {
    _instance = this;
    return this;
}

const std::string& GPLocalizeMgr::systemLanguage() {
    if (_systemLanguage.empty()) _systemLanguage = engine::Application::systemLanguage();
    return _systemLanguage;
}

const std::string& GPLocalizeMgr::CurFont() {
    const std::string& language = systemLanguage();
    if (language == "ChineseSimplified" || language == "Chinese" || language == "English") return chineseFont;
    if (language == "Thai") return thaiFont;
    return otherFont;
}

void GPLocalizeMgr::InitData(std::string_view fileData) {
    localizedText.clear();
    const std::vector<std::string_view> lines = Split(fileData, '\n');
    const std::vector<std::string_view> header = Split(WithoutCR(lines.front()), '\t');
    if (header.size() < 2) {
        Fun::LogError("GPLocalizeMgr: the language table has no language column");
        return;
    }
    std::size_t column = 1;
    const std::string& language = systemLanguage();
    for (std::size_t i = 1; i < header.size(); ++i) {
        if (header[i].starts_with(language)) {
            column = i;
            break;
        }
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = WithoutCR(lines[n]);
        if (line.size() < 2) continue;
        const std::vector<std::string_view> cells = Split(line, '\t');
        const std::string_view keyCell = cells.front();
        if (!CFunc::ParseInt32(keyCell))
            Fun::LogWarning("GPLocalizeMgr: line " + std::to_string(n + 1) + " has no number key: " +
                            std::string(keyCell));
        const int key = CFunc::ObjToInt32(keyCell);
        if (cells.size() <= column) {
            Fun::LogWarning("GPLocalizeMgr: key " + std::to_string(key) + " has no text in column " +
                            std::string(header[column]));
            continue;
        }
        if (!localizedText.emplace(key, WithLineBreaks(cells[column])).second)
            Fun::LogWarning("GPLocalizeMgr: key " + std::to_string(key) + " repeated; the first text is kept");
    }
    isReady = true;
}

std::string GPLocalizeMgr::Format(std::string_view text, const std::vector<std::string>& values) {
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
        std::string_view indexText = inner.substr(0, inner.find(','));
        std::string_view widthText;
        if (const std::size_t comma = inner.find(','); comma != std::string_view::npos)
            widthText = inner.substr(comma + 1);
        std::size_t index = 0;
        int width = 0;
        if (ok) {
            auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            ok = ec == std::errc() && p == indexText.data() + indexText.size() && !indexText.empty();
        }
        if (ok && !widthText.empty()) {
            auto [p, ec] = std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
            // A width is a column, not a request for gigabytes of spaces.
            ok = ec == std::errc() && p == widthText.data() + widthText.size() && width >= -kMaxWidth &&
                 width <= kMaxWidth;
        }
        if (!ok || index >= values.size()) {
            Fun::LogWarning("GPLocalizeMgr: placeholder without a value in \"" + std::string(text) + "\"");
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        const std::string& value = values[index];
        const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
        if (width > 0 && value.size() < pad) out.append(pad - value.size(), ' ');
        out += value;
        if (width < 0 && value.size() < pad) out.append(pad - value.size(), ' ');
        i = close + 1;
    }
    return out;
}
