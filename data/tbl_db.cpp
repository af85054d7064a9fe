#include "data/tbl_db.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/CChangeStr.h"
#include "data/RunState.h"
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
    if (tbl_db::needjiami()) {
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

// Whether a file's bytes are a save worth keeping as the last good copy.
bool IsGoodSave(const std::vector<std::uint8_t>& bytes) {
    std::string why;
    auto text = Decode(bytes, why);
    return text && RecordJson::ParseObject(*text, nullptr).has_value();
}

// Opens the temporary file for writing, without a stat on the way: a temporary left by a crash is
// ours to replace (anything else there, a folder say, makes us fail), and a missing folder is made
// again. -1 with the reason.
int OpenTemporary(const std::string& temp, std::string& error) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_EXCL also refuses to follow a symlink planted at the temporary path.
        // The owner's alone (the login record holds the password), whatever the umask.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        const int err = errno;
        struct stat info {};
        if (err == EEXIST && ::lstat(temp.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            ::unlink(temp.c_str()) == 0) {
            continue;
        }
        if (err == ENOENT && attempt == 0 &&
            engine::FileIO::CreatePrivateDirectories(fs::path(temp).parent_path(), &error)) {
            continue;
        }
        if (err != ENOENT || error.empty()) error = "cannot create temporary file " + temp + ": " + std::strerror(err);
        return -1;
    }
    error = "cannot create temporary file " + temp + ": something keeps taking its place";
    return -1;
}

// The bytes under the temporary name, the file left open for its flush; -1 with the reason (and
// nothing left behind).
int WriteTemporary(const std::string& temp, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const int fd = OpenTemporary(temp, error);
    if (fd < 0) return -1;
    ::fchmod(fd, 0600);
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return -1;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return fd;
}

// Flushes and closes the temporary file; the data must be on disk before the rename is.
bool FlushTemporary(int fd, const std::string& temp, std::string& error) {
    const bool flushed = ::fdatasync(fd) == 0;
    if (!flushed) error = "cannot flush " + temp + ": " + std::strerror(errno);
    const bool closed = ::close(fd) == 0;
    if (flushed && !closed) error = "cannot close " + temp + ": " + std::strerror(errno);
    if (flushed && closed) return true;
    ::unlink(temp.c_str());
    return false;
}

bool SavePathSet() {
    if (!tbl_db::dbSavePath().empty()) return true;
    Fun::LogError("存档目录未设置 (CreateDBForder has not run)");
    return false;
}

}  // namespace

Json tbl_db::ToJsonObject(JsonDates) const { return Json::object(); }

std::optional<std::string> tbl_db::SaveText(std::string_view type) const {
    const std::uint64_t before = RecordJson::NonFiniteWrites();
    std::string text = ToString();
    if (RecordJson::NonFiniteWrites() != before) {
        Fun::LogError("save refused: " + std::string(type) + " holds a number that is not finite; the old file is kept");
        return std::nullopt;
    }
    return text;
}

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
    dbSavePath() = CFunc::GetLocalPath() + "/" + std::string(dbSaveForder);
    Files().refused.clear();
    Files().onDisk.clear();
    engine::FileIO::CreatePrivateDirectories(CFunc::ReplaceFileStart(dbSavePath()));
}

std::string tbl_db::FileName(std::string_view type) {
    return std::string(kFilePrefix) + std::string(type) + std::string(kFileSuffix);
}

std::string tbl_db::FilePath(std::string_view type) {
    return CFunc::ReplaceFileStart(dbSavePath() + "/" + FileName(type));
}

std::string tbl_db::LastGoodPath(std::string_view type) { return FilePath(type) + std::string(kLastGoodSuffix); }

bool tbl_db::IsSavingRefused(std::string_view type) { return Files().refused.contains(type); }

tbl_db::RunFiles& tbl_db::Files() { return RunState::Current().saveFiles; }
std::string& tbl_db::dbSavePath() { return Files().dbSavePath; }
bool& tbl_db::needjiami() { return Files().needjiami; }

void tbl_db::ResetRun() {
    Files() = RunFiles();
}

SaveLoad tbl_db::Load(std::string_view type, const Accept& accept) {
    SaveLoad result;
    if (!SavePathSet()) {
        result.status = SaveLoadStatus::Failed;
        return result;
    }
    const std::string name = FileName(type);
    Forget(type);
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
            // The file as loaded, so that the first save need not read it back.
            if (i == 0) Remember(type, path, std::move(file.data), std::nullopt);
            result.status = SaveLoadStatus::Ok;
            result.text = std::move(*text);
            result.fromLastGood = i == 1;
            if (result.fromLastGood) Fun::LogError("存档文件失败" + name + ": 使用上次的存档 " + path);
            return result;
        }
        Fun::LogError("存档文件失败" + name + ": " + why);
        unusable = true;
        if (!MoveAside(path)) {
            Files().refused.insert(std::string(type));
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

std::vector<std::uint8_t> tbl_db::FileBytes(std::string_view data) {
    if (needjiami()) return Latin1ToUtf8(CChangeStr::jja(data, kSaveKey));
    return {data.begin(), data.end()};
}

bool tbl_db::Holds(std::string_view type, std::string_view data) {
    if (dbSavePath().empty() || IsSavingRefused(type)) return false;
    auto known = Files().onDisk.find(type);
    return known != Files().onDisk.end() && StampOf(FilePath(type)) == known->second.stamp &&
           known->second.bytes == FileBytes(data);
}

bool tbl_db::save(std::string_view data, std::string_view type) {
    const SaveItem item{type, data};
    return save(std::span<const SaveItem>(&item, 1)).front();
}

std::optional<tbl_db::FileStamp> tbl_db::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

void tbl_db::Remember(std::string_view type, const std::string& path, std::vector<std::uint8_t> bytes,
                      std::optional<bool> good) {
    const auto stamp = StampOf(path);
    if (!stamp) {
        Forget(type);
        return;
    }
    OnDisk& known = Files().onDisk[std::string(type)];
    known.bytes = std::move(bytes);
    known.good = good;
    known.stamp = *stamp;
}

void tbl_db::Forget(std::string_view type) {
    if (auto it = Files().onDisk.find(type); it != Files().onDisk.end()) Files().onDisk.erase(it);
}

void tbl_db::KeepLastGood(std::string_view type, const std::vector<std::uint8_t>& replacing) {
    const std::string path = FilePath(type);
    // The content being replaced, from what this run wrote or loaded when the file is still that
    // one; otherwise read back and checked.
    const std::vector<std::uint8_t>* current = nullptr;
    std::vector<std::uint8_t> read;
    auto known = Files().onDisk.find(type);
    if (known != Files().onDisk.end() && StampOf(path) == known->second.stamp) {
        if (known->second.bytes == replacing) return;  // the same again: the older copy stays
        if (!known->second.good) known->second.good = IsGoodSave(known->second.bytes);
        if (!*known->second.good) return;
        current = &known->second.bytes;
    } else {
        auto file = CFunc::StreamReaderBytes(path, kMaxSaveBytes);
        if (!file.ok() || file.data == replacing || !IsGoodSave(file.data)) return;
        read = std::move(file.data);
        current = &read;
    }
    // The current file becomes the last good copy by a second name: it is on disk already and
    // only ever replaced by renames. A copy where links are not possible.
    if (!engine::FileIO::LinkReplace(path, LastGoodPath(type))) {
        if (CFunc::StreamWriter(LastGoodPath(type), std::span<const std::uint8_t>(*current)))
            ::chmod(LastGoodPath(type).c_str(), 0600);
    }
}

std::vector<bool> tbl_db::save(std::span<const SaveItem> items) {
    std::vector<bool> results(items.size(), false);
    struct Written {
        std::size_t index;
        std::string path;
        std::string temp;
        std::vector<std::uint8_t> bytes;
        int fd = -1;  // open until flushed; then 0, or -1 when the flush failed
    };
    std::vector<Written> written;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SaveItem& item = items[i];
        const std::string name = FileName(item.type);
        if (!SavePathSet()) {
            Fun::LogError("存档文件保存失败=========" + name);
            continue;
        }
        if (IsSavingRefused(item.type)) {
            Fun::LogError("存档文件保存失败=========" + name + " (an unreadable save file is still in its place)");
            continue;
        }
        bool repeated = false;
        for (const Written& earlier : written) repeated = repeated || items[earlier.index].type == item.type;
        if (repeated) {
            Fun::LogError("存档文件保存失败=========" + name + " (given twice in one save)");
            continue;
        }
        Written file{i, FilePath(item.type), {}, {}, -1};
        file.temp = engine::FileIO::AtomicTempPath(file.path).string();
        file.bytes = FileBytes(item.data);
        std::string why;
        file.fd = WriteTemporary(file.temp, file.bytes, why);
        if (file.fd < 0) {
            Fun::LogError("文件写入失败:" + file.path + " Error:" + why);
            Fun::LogError("存档文件保存失败=========" + name);
            continue;
        }
        written.push_back(std::move(file));
    }
    // Every file is on disk under its temporary name before any of them is renamed. Flushed
    // after all are written, so that a journal commit the first flush makes can take the others.
    for (Written& file : written) {
        std::string why;
        if (!FlushTemporary(file.fd, file.temp, why)) {
            file.fd = -1;
            Fun::LogError("文件写入失败:" + file.path + " Error:" + why);
            Fun::LogError("存档文件保存失败=========" + FileName(items[file.index].type));
            continue;
        }
        file.fd = 0;
    }

    std::string folder;
    for (Written& file : written) {
        if (file.fd < 0) continue;
        const SaveItem& item = items[file.index];
        KeepLastGood(item.type, file.bytes);
        if (::rename(file.temp.c_str(), file.path.c_str()) != 0) {
            const int err = errno;
            ::unlink(file.temp.c_str());
            Forget(item.type);
            Fun::LogError("文件写入失败:" + file.path + " Error:cannot rename into place: " + std::strerror(err));
            Fun::LogError("存档文件保存失败=========" + FileName(item.type));
            continue;
        }
        results[file.index] = true;
        folder = fs::path(file.path).parent_path().string();
        Remember(item.type, file.path, std::move(file.bytes),
                 item.isRecordText ? std::optional<bool>(true) : std::nullopt);
    }
    // One flush of the folder makes every rename above durable (the last good copies' too).
    // Best effort: the data is in place either way.
    if (!folder.empty()) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return results;
}

void tbl_db::DelectDir() {
    Files().onDisk.clear();
    const fs::path folder = CFunc::ReplaceFileStart(dbSavePath());
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}
