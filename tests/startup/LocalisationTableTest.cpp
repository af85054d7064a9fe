/*
 * Checks the localisation table as raw bytes, apart from the game's loader, and compares it with
 * the translators' guide. CheckTable does the work: Split cuts the text into lines and cells,
 * ParseKey and Placeholders judge the cells, and each finding joins one list of messages while
 * accepted rows go into a Table. The first test feeds it small broken tables and one good one, so
 * the checker itself is proven. The other two read the bundled file through ReadBundled, which
 * needs RESTAURANT_SOURCE_DIR, and the last also matches the guide's rows against the parsed ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/FileIO.h"

// The bundled localisation table is read by the game's own loader at start-up; a malformed row there
// shows up only as an empty or wrong text on some screen. These checks read the file on their own so
// that a bad edit fails the build instead.

namespace {

using Problems = std::vector<std::string>;

// Returns at least one part, even for empty text, and keeps empty parts: "1\ta\t" split at tabs
// gives "1", "a" and "". That is how a missing text stays visible as an empty cell. The parts are
// views into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Strips spaces only. Tabs and carriage returns stay, so the caller still sees them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Offset of the first byte that is not well-formed UTF-8, or npos.
std::size_t FirstBadUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // The smallest code point that needs a sequence of this length. Anything below it was
        // written with more bytes than necessary, which UTF-8 forbids.
        std::uint32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1Fu, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0Fu, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07u, min = 0x10000;
        } else {
            return i;
        }
        // i + extra is the index of the sequence's last byte, so it must lie inside the text
        // before the loop below reads that far.
        if (i + extra >= s.size()) return i;  // truncated sequence
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return i;
            // Each continuation byte adds six bits. For E4 B8 A4 the value goes 0x4, 0x138,
            // 0x4E24, which is 两.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past the last code
        // point, and surrogate halves such as ED A0 80, which decodes to 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += extra + 1;
    }
    return std::string_view::npos;
}

// The placeholder indices of a composite-format text ("{0}", "{1:D2}", "{2,5}"); doubled braces are
// literal braces. A brace that is neither is reported, since the formatter would reject the text.
std::set<int> Placeholders(std::string_view text, std::string* error) {
    // A set, so a placeholder used twice counts once and a translation may use the same numbers in
    // another order. After an error it holds only what was found up to that point.
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            // Pairs are taken from left to right. In "{{{0}}}" the first two braces are a literal,
            // {0} is the placeholder, and the last two are a literal again.
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            *error = "a lone '}'";
            return found;
        }
        if (c != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) {
            *error = "a '{' that is never closed";
            return found;
        }
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        // For "{0:D2}" the inside is "0:D2", digitsEnd is 1 and the tail starts with ':'. A plain
        // "{0}" has no tail and gives npos. What follows the ':' or ',' is not examined.
        const std::size_t digitsEnd = inside.find_first_not_of("0123456789");
        const std::string_view digits = inside.substr(0, digitsEnd);
        const bool tailOk = digitsEnd == std::string_view::npos || inside[digitsEnd] == ':' || inside[digitsEnd] == ',';
        int index = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // Empty digits cover "{}" and "{n}". The from_chars result covers an index too large for
        // an int, such as {99999999999}.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || !tailOk) {
            *error = "a malformed placeholder {" + std::string(inside) + "}";
            return found;
        }
        found.insert(index);
        // Continues after the closing brace; otherwise the next round would take it for a lone
        // '}'.
        i = close;
    }
    return found;
}

// Writes {0, 2} as "{0}{2}" in ascending order, and an empty set as "none", so a message never
// ends in a blank.
std::string Describe(const std::set<int>& indices) {
    std::string out;
    for (int i : indices) out += "{" + std::to_string(i) + "}";
    return out.empty() ? "none" : out;
}

// Accepts one spelling per number: digits only, no sign, no spaces, and no leading zero except for
// "0" itself. "007" and "-1" fail, and so does a number too large for an int. *key is written only
// on success.
bool ParseKey(std::string_view cell, int* key) {
    if (cell.empty() || cell.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if (cell.size() > 1 && cell.front() == '0') return false;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), *key);
    return ec == std::errc{} && end == cell.data() + cell.size();
}

// Owns its strings instead of viewing the file, because the guide test passes CheckTable a
// temporary string that is gone once the call's statement ends.
struct Table {
    // Keeps the key column's name at index 0, so header[c] belongs to texts[c - 1] in rows.
    std::vector<std::string> header;
    std::map<int, std::vector<std::string>> rows;  // key -> texts, one per language column
};

// Checks the whole file as written on disk and collects every problem with its line number.
Problems CheckTable(std::string_view file, Table* table) {
    Problems problems;
    auto report = [&](std::size_t line, const std::string& what) {
        problems.push_back("line " + std::to_string(line) + ": " + what);
    };
    if (file.substr(0, 3) == "\xEF\xBB\xBF") problems.push_back("the file starts with a byte-order mark");
    if (const std::size_t bad = FirstBadUtf8(file); bad != std::string_view::npos)
        problems.push_back("not UTF-8 at byte " + std::to_string(bad));
    if (file.find('\r') != std::string_view::npos) problems.push_back("carriage return in the file");
    if (file.empty() || file.back() != '\n') problems.push_back("the file does not end with a line feed");

    std::vector<std::string_view> lines = Split(file, '\n');
    // A final line feed leaves one empty part after it, which is not a line. Only that one is
    // dropped, so a file ending in two line feeds still has its blank line reported.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Stops here because the code below reads lines[0]; an empty file has no lines left at this
    // point.
    if (lines.size() < 2) {
        problems.push_back("no rows under the header");
        return problems;
    }

    const std::vector<std::string_view> header = Split(lines[0], '\t');
    int dummy = 0;
    if (header.size() < 2) report(1, "the header names no language column");
    // A number in the first cell means that the header line is missing and the first row stands in
    // its place.
    if (ParseKey(header[0], &dummy)) report(1, "the header's first cell is a key, not a column name");
    // The reader falls back to the first language column for every unknown device language.
    if (header.size() >= 2 && header[1].substr(0, 7) != "English") report(1, "the first language is not English");
    for (std::size_t c = 1; c < header.size(); ++c) {
        if (Trim(header[c]).empty()) report(1, "empty language name in column " + std::to_string(c + 1));
    }
    table->header.assign(header.begin(), header.end());

    // Below every key ParseKey can return, so a first key of 0 is in order.
    int previous = -1;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::size_t lineNo = n + 1;
        const std::string_view line = lines[n];
        if (line.size() < 2) {
            report(lineNo, "empty or one-character line (the reader skips it)");
            continue;
        }
        const std::vector<std::string_view> cells = Split(line, '\t');
        // The row is dropped on a mismatch, because the loop below indexes header with the cell's
        // position.
        if (cells.size() != header.size()) {
            report(lineNo, std::to_string(cells.size()) + " cells, the header has " + std::to_string(header.size()));
            continue;
        }
        int key = 0;
        if (!ParseKey(cells[0], &key)) {
            report(lineNo, "key \"" + std::string(cells[0]) + "\" is not a plain integer");
            continue;
        }
        if (table->rows.count(key) != 0) report(lineNo, "key " + std::to_string(key) + " repeated");
        else if (key < previous) report(lineNo, "key " + std::to_string(key) + " out of order");
        // Keeps the highest key so far, not the last one. With 5, 2, 3 both 2 and 3 are reported,
        // since both belong before 5.
        previous = std::max(previous, key);

        std::vector<std::string> texts;
        // The placeholders of the first language column, against which the other columns of this
        // row are compared.
        std::set<int> first;
        for (std::size_t c = 1; c < cells.size(); ++c) {
            const std::string_view text = cells[c];
            const std::string where = "key " + std::to_string(key) + ", " + std::string(header[c]);
            if (text.empty()) report(lineNo, where + ": empty text");
            else if (Trim(text) != text) report(lineNo, where + ": leading or trailing space");
            std::string error;
            const std::set<int> found = Placeholders(text, &error);
            if (!error.empty()) report(lineNo, where + ": " + error);
            if (c == 1) {
                first = found;
                std::size_t expected = 0;
                // The set runs in ascending order, so its numbers must be 0, 1, 2 and so on. {1}
                // alone fails at once, as 1 is not 0.
                for (int i : found) {
                    if (i != static_cast<int>(expected++)) {
                        report(lineNo, where + ": placeholders " + Describe(found) + " skip a number");
                        break;
                    }
                }
            } else if (found != first) {
                report(lineNo, where + ": placeholders " + Describe(found) + ", " + std::string(header[1]) + " has " +
                                   Describe(first));
            }
            texts.emplace_back(text);
        }
        // emplace leaves an existing entry alone, so the first row of a repeated key is kept. Rows
        // with faulty texts are stored too; callers look at the problems before they rely on the
        // table.
        table->rows.emplace(key, std::move(texts));
    }
    return problems;
}

// Gives "" for no problems, which lets a test compare with "" and still print every message when
// it fails.
std::string Joined(const Problems& problems) {
    std::string out;
    for (const auto& p : problems) out += "  " + p + "\n";
    return out;
}

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("RESTAURANT_SOURCE_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path();
}

// The expectations here record a failure but do not stop the caller, so a test that needs content
// has to check the returned string or what is parsed from it.
std::string ReadBundled(const std::filesystem::path& relative) {
    const std::filesystem::path dir = SourceDir();
    EXPECT_FALSE(dir.empty()) << "RESTAURANT_SOURCE_DIR is not set";
    // Bytes, not text: the text reader would drop a byte-order mark before the check could see it.
    const auto bytes = engine::FileIO::ReadBytes(dir / relative);
    EXPECT_TRUE(bytes.IsOk()) << (dir / relative).string() << ": " << bytes.error;
    return std::string(bytes.value.begin(), bytes.value.end());
}

const std::string kHeader = "Key\tEnglish\tChineseSimplified\n";

TEST(LocalisationTableTest, CheckCatchesBrokenTables) {
    struct Case {
        const char* what;
        std::string file;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"byte-order mark", "\xEF\xBB\xBF" + kHeader + "1\ta\tb\n", "byte-order mark"},
        {"carriage returns", "Key\tEnglish\tChineseSimplified\r\n1\ta\tb\r\n", "carriage return"},
        {"no final line feed", kHeader + "1\ta\tb", "end with a line feed"},
        {"broken UTF-8", kHeader + "1\ta\t\xE4\xB8\n", "not UTF-8"},
        {"Chinese first", "Key\tChineseSimplified\tEnglish\n1\ta\tb\n", "first language is not English"},
        {"missing cell", kHeader + "1\ta\n", "2 cells, the header has 3"},
        {"extra cell", kHeader + "1\ta\tb\tc\n", "4 cells"},
        {"key not a number", kHeader + "x1\ta\tb\n", "not a plain integer"},
        {"negative key", kHeader + "-1\ta\tb\n", "not a plain integer"},
        {"repeated key", kHeader + "1\ta\tb\n1\tc\td\n", "key 1 repeated"},
        {"unsorted keys", kHeader + "2\ta\tb\n1\tc\td\n", "key 1 out of order"},
        {"empty English", kHeader + "1\t\tb\n", "English: empty text"},
        {"empty Chinese", kHeader + "1\ta\t\n", "ChineseSimplified: empty text"},
        {"trailing space", kHeader + "1\tDay \tb\n", "leading or trailing space"},
        {"blank line inside", kHeader + "1\ta\tb\n\n2\tc\td\n", "empty or one-character line"},
        {"placeholder lost in translation", kHeader + "1\tLeft: {0}\t剩余\n", "placeholders none, English has {0}"},
        {"placeholder renumbered", kHeader + "1\tLeft: {0}\t剩余{1}\n", "placeholders {1}, English has {0}"},
        {"placeholder gap", kHeader + "1\t{1} left\t剩余{1}\n", "skip a number"},
        {"unclosed brace", kHeader + "1\tLeft: {0\t剩余{0}\n", "never closed"},
        {"lone closing brace", kHeader + "1\ta}\tb\n", "lone '}'"},
        {"named placeholder", kHeader + "1\t{n}\t{n}\n", "malformed placeholder"},
    };
    // Looks for the expected words anywhere in the messages, as one fault may cause several. In
    // the unclosed-brace case the English set stays empty, so the {0} of the translation is
    // reported as a difference as well.
    for (const auto& c : cases) {
        Table table;
        const Problems problems = CheckTable(c.file, &table);
        const std::string all = Joined(problems);
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << " was not reported; got:\n" << all;
    }

    // What the game may rightly hold: a format with alignment and a format string, doubled braces and
    // a line break.
    Table table;
    // The translation swaps {0} and {1}, which is allowed because only the sets are compared. The
    // "\\n" is a backslash and an n in the file, and the table keeps it as those two characters.
    const std::string good = kHeader + "7\t{0:D2}:{1,2} {{x}}\t{1,2}：{0:D2}{{x}}\n8\tTwo\\nlines\t两\\n行\n";
    EXPECT_EQ(Joined(CheckTable(good, &table)), "");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows.at(8).at(1), "两\\n行");
}

TEST(LocalisationTableTest, BundledTableIsWellFormed) {
    const std::string file = ReadBundled("content/Lang/MultiLanguage.txt");
    ASSERT_FALSE(file.empty());
    Table table;
    const Problems problems = CheckTable(file, &table);
    EXPECT_TRUE(problems.empty()) << "content/Lang/MultiLanguage.txt:\n" << Joined(problems);

    bool chinese = false;
    // rfind with position 0 tests for a prefix, so a header cell with something after the language
    // name also counts.
    for (const auto& name : table.header) chinese = chinese || name.rfind("ChineseSimplified", 0) == 0;
    EXPECT_TRUE(chinese) << "no ChineseSimplified column";
    EXPECT_FALSE(table.rows.empty());
}

// docs/localisation.md is what translators work from; it must list the same keys with the same English.
TEST(LocalisationTableTest, GuideListsExactlyTheBundledKeys) {
    Table table;
    const Problems tableProblems = CheckTable(ReadBundled("content/Lang/MultiLanguage.txt"), &table);
    // Stops on any problem, because the comparison below relies on every row having a first text.
    ASSERT_TRUE(tableProblems.empty()) << Joined(tableProblems);
    const std::string guide = ReadBundled("docs/localisation.md");

    std::map<int, std::string> documented;
    for (std::string_view line : Split(guide, '\n')) {
        if (line.substr(0, 2) != "| ") continue;
        const std::vector<std::string_view> cells = Split(line, '|');
        int key = 0;
        // "| 7 | a | b | Hello |" splits into six cells: an empty one at each end, the key at
        // index 1 and the English text at index 4.
        if (cells.size() < 6 || !ParseKey(Trim(cells[1]), &key)) continue;  // the table's head and rule
        EXPECT_TRUE(documented.emplace(key, std::string(Trim(cells[4]))).second) << "key " << key << " listed twice";
    }

    // Compared both ways: this loop finds keys and texts the guide lacks or has wrong, the next
    // one finds keys only the guide has. Trimming the guide's cell hides no difference, since
    // CheckTable has ruled out outer spaces in the table.
    for (const auto& [key, texts] : table.rows) {
        const auto it = documented.find(key);
        if (it == documented.end()) {
            ADD_FAILURE() << "key " << key << " is in the table but not in docs/localisation.md";
            continue;
        }
        EXPECT_EQ(it->second, texts.at(0)) << "English text of key " << key << " differs";
    }
    for (const auto& [key, english] : documented) {
        EXPECT_EQ(table.rows.count(key), 1u)
            << "key " << key << " (\"" << english << "\") is documented but not in the table";
    }
}

}  // namespace
