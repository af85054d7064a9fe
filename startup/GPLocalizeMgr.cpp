/*
 * Parses a tab-separated text into the run's table of key to text, taking one column chosen by the
 * device language. The table lives in RunState, while the ready flag, the font names and the
 * cached language name sit on the component. OnInit or SetInst has to run before inst() can return
 * the component, and InitData before lookups find the file's texts.
 */
#include "startup/GPLocalizeMgr.h"

#include "core/Fun.h"
#include "core/TextFormat.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Application.h"

namespace {

const bool registered = engine::TypeRegistry::Register<GPLocalizeMgr>("GPLocalizeMgr")
                            .Field("chineseFont", &GPLocalizeMgr::chineseFont)
                            .Field("thaiFont", &GPLocalizeMgr::thaiFont)
                            .Field("otherFont", &GPLocalizeMgr::otherFont)
                            .Done();

// The parts are views into the caller's text, which must outlive them. Empty parts are kept and
// there is always at least one, so front() is valid even for an empty text: "a<tab><tab>b" gives
// "a", "" and "b".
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

// Turns a backslash followed by n into one line break, because a real line break would end the row
// in the file. Any other backslash is copied unchanged.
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

GPLocalizeMgr* GPLocalizeMgr::OnInit() {
    _instance = this;
    return this;
}

const std::string& GPLocalizeMgr::systemLanguage() {
    // An empty string stands for "not read yet", so an empty answer from the engine is asked for
    // again on the next call.
    if (_systemLanguage.empty()) _systemLanguage = engine::Application::systemLanguage();
    return _systemLanguage;
}

const std::string& GPLocalizeMgr::CurFont() {
    const std::string& language = systemLanguage();
    if (language == "ChineseSimplified" || language == "Chinese" || language == "English") return chineseFont;
    if (language == "Thai") return thaiFont;
    return otherFont;
}

const std::map<int, std::string>& GPLocalizeMgr::localizedText() const { return RunState::Current().localizedText; }

void GPLocalizeMgr::InitData(std::string_view fileData) {
    std::map<int, std::string>& localizedText = RunState::Current().localizedText;
    // Cleared before the header check, so a file with a bad header leaves an empty table, not the
    // old texts.
    localizedText.clear();
    const std::vector<std::string_view> lines = Split(fileData, '\n');
    const std::vector<std::string_view> header = Split(WithoutCR(lines.front()), '\t');
    if (header.size() < 2) {
        Fun::LogError("GPLocalizeMgr: the language table has no language column");
        return;
    }
    // Column 1 is the fallback when no header cell starts with the language name. With the cells
    // "key", "English", "Thai" and the language "Thai", column becomes 2.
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
    return TextFormat::Format(text, values);
}
