#include "data/tbl_db.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/CChangeStr.h"
#include "engine/system/FileIO.h"

namespace fs = std::filesystem;

namespace {

// The scrambled bytes, taken as ISO-8859-1 characters, in UTF-8: a byte from 0x80 takes two.
std::vector<std::uint8_t> Latin1ToUtf8(std::string_view latin1) {
    std::vector<std::uint8_t> out;
    out.reserve(latin1.size() + latin1.size() / 2);
    for (char c : latin1) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            out.push_back(b);
        } else {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (b >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

// The reverse; nothing when the bytes are not UTF-8 of characters up to U+00FF, which no save
// file of ours can hold.
std::optional<std::string> Utf8ToLatin1(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        if ((b != 0xC2 && b != 0xC3) || i + 1 >= bytes.size() || (bytes[i + 1] & 0xC0) != 0x80) return std::nullopt;
        out.push_back(static_cast<char>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
        ++i;
    }
    return out;
}

// The record text in a file's bytes.
std::optional<std::string> Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string text;
    if (tbl_db::needjiami) {
        auto latin1 = Utf8ToLatin1(bytes);
        if (!latin1) {
            error = "not a scrambled save file";
            return std::nullopt;
        }
        text = CChangeStr::jje(*latin1, tbl_db::kSaveKey);
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    if (CFunc::ToValidUtf8(text) != text) {
        error = "the unscrambled text is not UTF-8";
        return std::nullopt;
    }
    return text;
}

// Moves an unusable file out of the way; never deletes it.
bool MoveAside(const std::string& path) {
    std::string error;
    for (int n = 1; n <= 100; ++n) {
        std::string target = path + (n == 1 ? ".corrupt" : "." + std::to_string(n) + ".corrupt");
        if (engine::FileIO::Exists(target)) continue;
        if (engine::FileIO::Move(path, target, &error)) {
            Fun::LogError("存档文件 " + path + " 已移到 " + target);
            return true;
        }
        break;
    }
    Fun::LogError("存档文件 " + path + " 无法移开: " + (error.empty() ? std::string("too many copies") : error));
    return false;
}

bool SavePathSet() {
    if (!tbl_db::dbSavePath.empty()) return true;
    Fun::LogError("存档目录未设置 (CreateDBForder has not run)");
    return false;
}

}  // namespace

Json tbl_db::ToJsonObject(JsonDates) const { return Json::object(); }

std::string tbl_db::PropertiesText(const Json& object) {
    std::string out;
    for (const auto& [name, value] : object.items()) {
        std::string text;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (!value.is_null()) {
            text = value.dump();
        }
        out += name + "=" + text + "&";
    }
    return out;
}

void tbl_db::CreateDBForder() {
    dbSavePath = CFunc::GetLocalPath() + "/" + std::string(dbSaveForder);
    refused_.clear();
    std::error_code ec;
    fs::create_directories(CFunc::ReplaceFileStart(dbSavePath), ec);
}

std::string tbl_db::FileName(std::string_view type) {
    return std::string(kFilePrefix) + std::string(type) + std::string(kFileSuffix);
}

std::string tbl_db::FilePath(std::string_view type) {
    return CFunc::ReplaceFileStart(dbSavePath + "/" + FileName(type));
}

std::string tbl_db::LastGoodPath(std::string_view type) { return FilePath(type) + std::string(kLastGoodSuffix); }

bool tbl_db::IsSavingRefused(std::string_view type) { return refused_.contains(type); }

void tbl_db::ResetRun() {
    dbSavePath.clear();
    needjiami = true;
    refused_.clear();
}

SaveLoad tbl_db::Load(std::string_view type, const Accept& accept) {
    SaveLoad result;
    if (!SavePathSet()) {
        result.status = SaveLoadStatus::Failed;
        return result;
    }
    const std::string name = FileName(type);
    bool unusable = false;
    const std::string paths[] = {FilePath(type), LastGoodPath(type)};
    for (int i = 0; i < 2; ++i) {
        const std::string& path = paths[i];
        auto file = CFunc::StreamReaderBytes(path, kMaxSaveBytes);
        if (file.missing()) continue;
        std::string why;
        if (file.failed()) {
            why = file.error;
        } else if (auto text = Decode(file.data, why); text && (!accept || accept(*text, why))) {
            result.status = SaveLoadStatus::Ok;
            result.text = std::move(*text);
            result.fromLastGood = i == 1;
            if (result.fromLastGood) Fun::LogError("存档文件失败" + name + ": 使用上次的存档 " + path);
            return result;
        }
        Fun::LogError("存档文件失败" + name + ": " + why);
        unusable = true;
        if (!MoveAside(path)) {
            refused_.insert(std::string(type));
            Fun::LogError("存档 " + name + " 本次不再保存, 以免覆盖无法读取的文件");
        }
    }
    result.status = unusable ? SaveLoadStatus::Failed : SaveLoadStatus::Missing;
    return result;
}

std::string tbl_db::read(std::string_view type) {
    SaveLoad loaded = Load(type, nullptr);
    return loaded.ok() ? loaded.text : std::string();
}

bool tbl_db::save(std::string_view data, std::string_view type) {
    const std::string name = FileName(type);
    if (!SavePathSet()) {
        Fun::LogError("存档文件保存失败=========" + name);
        return false;
    }
    if (IsSavingRefused(type)) {
        Fun::LogError("存档文件保存失败=========" + name + " (an unreadable save file is still in its place)");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (needjiami) {
        bytes = Latin1ToUtf8(CChangeStr::jja(data, kSaveKey));
    } else {
        bytes.assign(data.begin(), data.end());
    }
    const std::string path = FilePath(type);
    // Keep the content being replaced as the last good copy, when it is good.
    if (auto current = CFunc::StreamReaderBytes(path, kMaxSaveBytes); current.ok() && current.data != bytes) {
        std::string why;
        auto text = Decode(current.data, why);
        if (text && RecordJson::ParseObject(*text, nullptr)) {
            // The current file becomes the last good copy by a second name: it is on disk already
            // and only ever replaced by renames. A copy where links are not possible.
            if (!engine::FileIO::LinkReplace(path, LastGoodPath(type))) {
                CFunc::StreamWriter(LastGoodPath(type), std::span<const std::uint8_t>(current.data));
            }
        }
    }
    if (!CFunc::StreamWriter(path, std::span<const std::uint8_t>(bytes))) {
        Fun::LogError("存档文件保存失败=========" + name);
        return false;
    }
    return true;
}

void tbl_db::DelectDir() {
    const fs::path folder = CFunc::ReplaceFileStart(dbSavePath);
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}
