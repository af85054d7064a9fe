/*
 * Reads and builds the binary table package and decides by version which of its entries take part.
 * Reading runs from ReadPackage through LZMA4::Decompress to GetJsonFromPkg, which checks the
 * lengths before it copies names or texts; Build writes the same layout without compressing it.
 * MergeVerJsons and ApplyVerJsons fill the version list that ShouldUseEntry consults, so
 * "verjsons" has to be merged before the other entries are judged.
 */
#include "startup/JsonPackage.h"

#include <limits>
#include <set>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "engine/system/FileIO.h"
#include "startup/LZMA4.h"

namespace {

// The head is the version and the entry count, a pair is the name length and the text length, at 4
// bytes for each number.
constexpr std::size_t kHeadSize = 8;
constexpr std::size_t kPairSize = 8;

// Puts the bytes together as unsigned values, so the result does not depend on the host's byte
// order and the shift into the top bit is well defined. FF FF FF FF gives -1.
std::int32_t ReadInt32Le(const std::uint8_t* p) {
    const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                            std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(v);
}

void AppendInt32Le(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::optional<PkgInfo> ParseFailure(std::string* error, const std::string& why) {
    Fun::LogError("table package is damaged: " + why);
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<PkgInfo> JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t> bytes, std::string* error) {
    const std::size_t size = bytes.size();
    if (size < kHeadSize) {
        return ParseFailure(error, "package of " + std::to_string(size) + " bytes is shorter than its 8-byte head");
    }
    PkgInfo info;
    info.pkgver = ReadInt32Le(bytes.data());
    const std::int32_t count = ReadInt32Le(bytes.data() + 4);
    if (count < 0) return ParseFailure(error, "negative entry count " + std::to_string(count));
    // The count is widened before the multiplication, so with a 64-bit size_t the product cannot
    // wrap. Three entries give 8 + 3 * 8 = 32, the offset of the first name.
    const std::size_t tableEnd = kHeadSize + static_cast<std::size_t>(count) * kPairSize;
    if (tableEnd > size) {
        return ParseFailure(error, std::to_string(count) + " entries need " + std::to_string(tableEnd) +
                                       " bytes of head and lengths, the package has " + std::to_string(size));
    }

    std::vector<std::pair<std::size_t, std::size_t>> lengths;
    // Reserved only after the table is known to fit, so a damaged count cannot ask for more memory
    // than the package's size justifies.
    lengths.reserve(static_cast<std::size_t>(count));
    // Counts the bytes no entry has claimed yet. It is reduced only after the check against need,
    // so it cannot wrap, and once the loop ends all names and texts together fit behind the table.
    // The second loop relies on this and copies without checks of its own.
    std::size_t left = size - tableEnd;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* pair = bytes.data() + kHeadSize + static_cast<std::size_t>(i) * kPairSize;
        const std::int32_t nameLength = ReadInt32Le(pair);
        const std::int32_t textLength = ReadInt32Le(pair + 4);
        if (nameLength < 0 || textLength < 0) {
            return ParseFailure(error, "entry " + std::to_string(i) + " has a negative length (name " +
                                           std::to_string(nameLength) + ", text " + std::to_string(textLength) + ")");
        }
        const std::size_t need = static_cast<std::size_t>(nameLength) + static_cast<std::size_t>(textLength);
        if (need > left) {
            return ParseFailure(error, "entry " + std::to_string(i) + " (name " + std::to_string(nameLength) +
                                           " bytes, text " + std::to_string(textLength) +
                                           " bytes) runs past the end: " + std::to_string(left) + " bytes left");
        }
        left -= need;
        lengths.emplace_back(static_cast<std::size_t>(nameLength), static_cast<std::size_t>(textLength));
    }

    const char* chars = reinterpret_cast<const char*>(bytes.data());
    std::size_t pos = tableEnd;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        std::string name(chars + pos, lengths[i].first);
        pos += lengths[i].first;
        std::string text(chars + pos, lengths[i].second);
        pos += lengths[i].second;
        // A name counts as UTF-8 when ToValidUtf8 leaves it unchanged. The JSON text is not
        // checked here.
        if (CFunc::ToValidUtf8(name) != name) {
            return ParseFailure(error, "entry " + std::to_string(i) + " has a name that is not UTF-8: \"" +
                                           CFunc::ToValidUtf8(name) + "\"");
        }
        if (info.data.contains(name)) {
            return ParseFailure(error, "entry name \"" + name + "\" occurs twice");
        }
        // The list keeps the package order, which the map does not promise. The name is copied
        // here because the next line moves it away.
        info.list.push_back(name);
        info.data.emplace(std::move(name), std::move(text));
    }
    if (pos != size) {
        Fun::LogWarning("table package: " + std::to_string(size - pos) + " bytes after the last entry are ignored");
    }
    info.size = count;
    return info;
}

std::optional<PkgInfo> JsonPackage::ReadPackage(std::span<const std::uint8_t> compressed, std::string* error) {
    auto bytes = LZMA4::Decompress(compressed, error);
    // Both steps log their failure and fill *error themselves, so nothing is reported again here.
    if (!bytes) return std::nullopt;
    return GetJsonFromPkg(std::span<const std::uint8_t>(*bytes), error);
}

std::optional<std::vector<std::uint8_t>> JsonPackage::Build(int version, const std::vector<Entry>& entries,
                                                            std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    constexpr std::size_t kMaxLength = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // Keeps head and length table within a signed 32-bit size: (2147483647 - 8) / 8 allows
    // 268435454 entries.
    if (entries.size() > (kMaxLength - kHeadSize) / kPairSize) return fail("too many entries");
    // Holds views of the names in entries, which stay unchanged while the set is in use.
    std::set<std::string_view> names;
    // Adds up to the exact output size, so the vector does not grow while it is filled. One entry
    // "A" with the text "{}" gives 8 + 8 + 1 + 2 = 19 bytes.
    std::size_t total = kHeadSize + entries.size() * kPairSize;
    for (const auto& [name, text] : entries) {
        if (name.size() > kMaxLength || text.size() > kMaxLength) return fail("entry \"" + name + "\" is too large");
        if (!names.insert(name).second) return fail("entry name \"" + name + "\" occurs twice");
        total += name.size() + text.size();
    }
    std::vector<std::uint8_t> out;
    out.reserve(total);
    AppendInt32Le(out, version);
    AppendInt32Le(out, static_cast<std::int32_t>(entries.size()));
    for (const auto& [name, text] : entries) {
        AppendInt32Le(out, static_cast<std::int32_t>(name.size()));
        AppendInt32Le(out, static_cast<std::int32_t>(text.size()));
    }
    for (const auto& [name, text] : entries) {
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

bool JsonPackage::StreamWriter(std::string_view path, std::span<const std::uint8_t> data) {
    std::string why;
    if (engine::FileIO::WriteBytesAtomic(std::filesystem::path(std::string(path)), data, &why)) return true;
    Fun::LogError("文件写入失败:" + std::string(path) + " Error:" + why);
    return false;
}

void JsonPackage::ReadGameJsonToPkg(std::string_view) {}

std::string_view JsonPackage::EntryBase(std::string_view name) {
    // Without "_" find gives npos, and substr then takes the whole name.
    return name.substr(0, name.find('_'));
}

std::optional<std::string_view> JsonPackage::EntrySuffix(std::string_view name) {
    const auto first = name.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    const auto rest = name.substr(first + 1);
    return rest.substr(0, rest.find('_'));
}

// With "Cards2" listed at 3, "Cards2_3" is used, while "Cards2_2" and plain "Cards2" are not.
bool JsonPackage::ShouldUseEntry(std::string_view name, const PkgVerList& pkgverList) {
    const auto base = EntryBase(name);
    // Tested before the list, so a version listed for "verjsons" itself cannot switch it off.
    if (base == "verjsons") return true;
    const auto listed = pkgverList.find(base);
    if (listed == pkgverList.end()) return true;
    const auto suffix = EntrySuffix(name);
    if (!suffix) return false;
    const auto number = CFunc::ParseInt32(*suffix);
    return number && *number == listed->second;
}

// Keeps the maximum per key, so the order of the lists does not matter: with "Cards2" known at 2,
// "Cards2.json" at 3 raises it to 3 and at 1 changes nothing.
void JsonPackage::MergeVerJsons(const PkgDataList& verjsons, PkgVerList& pkgverList) {
    for (const auto& data : verjsons.datas) {
        std::string key = data.resurl.substr(0, data.resurl.find('.'));
        auto it = pkgverList.find(key);
        if (it == pkgverList.end()) {
            pkgverList.emplace(std::move(key), data.ver);
        } else if (it->second < data.ver) {
            it->second = data.ver;
        }
    }
}

bool JsonPackage::ApplyVerJsons(std::string_view text, PkgVerList& pkgverList, std::string* error) {
    // The whole text is parsed before the merge begins, so a bad list is not applied halfway.
    auto list = PkgDataList::FromJson(text, error);
    if (!list) return false;
    MergeVerJsons(*list, pkgverList);
    return true;
}
