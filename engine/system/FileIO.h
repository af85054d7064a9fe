#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Why a read gave nothing. Callers that keep data (saves, settings) must tell a file that is not
// there (first launch) from one that is there but could not be read: only the first may be
// replaced by fresh data.
enum class FileStatus {
    Ok,
    Missing,     // nothing at the path (or a parent is not a folder)
    Unreadable,  // something is there but could not be read: a folder, a device, an I/O error, no permission
};

template <typename T>
struct FileReadResult {
    FileStatus status = FileStatus::Missing;
    T value{};
    std::string error;  // the reason, for log lines; empty when Ok

    bool IsOk() const { return status == FileStatus::Ok; }
    bool IsMissing() const { return status == FileStatus::Missing; }
    explicit operator bool() const { return IsOk(); }
};

using TextReadResult = FileReadResult<std::string>;
using BytesReadResult = FileReadResult<std::vector<std::uint8_t>>;

// Whole-file reads and writes. Nothing here logs or throws: results say what happened and the
// caller decides what to log. Writers create missing parent folders and replace an existing file.
class FileIO {
public:
    // UTF-8 text. A leading UTF-8 byte-order mark is dropped; a UTF-16 one (either byte order)
    // means the file is UTF-16 and it is converted to UTF-8 (bad surrogates become U+FFFD).
    // A file larger than maxBytes is Unreadable, refused by its size before it is read.
    static constexpr std::uintmax_t kNoLimit = UINTMAX_MAX;
    static TextReadResult ReadText(const std::filesystem::path& path, std::uintmax_t maxBytes = kNoLimit);
    static BytesReadResult ReadBytes(const std::filesystem::path& path, std::uintmax_t maxBytes = kNoLimit);

    // Plain writes: truncate and write in place. A crash midway can leave a partial file; use the
    // atomic forms for anything that must survive one. Text is written as given, without a BOM.
    static bool WriteText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    static bool WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           std::string* error = nullptr);

    // Atomic writes: the data goes to AtomicTempPath(path), is flushed to disk, then renamed over
    // the target. Afterwards the target holds either its old content or the new one, never a mix.
    // On failure the temporary file is removed and false is returned.
    static bool WriteTextAtomic(const std::filesystem::path& path, std::string_view text,
                                std::string* error = nullptr);
    static bool WriteBytesAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                 std::string* error = nullptr);
    // Beside the target, so the rename never crosses file systems: "<name>.tmp".
    static std::filesystem::path AtomicTempPath(const std::filesystem::path& path);

    // Gives the file at `from` the second name `to` (through AtomicTempPath(to), then a rename over
    // `to`): no data is copied or flushed, so it suits a file that is already on disk for good and
    // is only ever replaced by renames, never written in place. Not flushed itself: the caller's
    // next atomic write into the same folder makes it durable. False where links are not possible.
    static bool LinkReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::string* error = nullptr);

    // Whether anything (file or folder) is at the path.
    static bool Exists(const std::filesystem::path& path);
    static bool IsFile(const std::filesystem::path& path);
    // True when the folder exists afterwards.
    static bool CreateDirectories(const std::filesystem::path& path, std::string* error = nullptr);
    // The same, but every folder it makes is for the owner only (0700, whatever the umask);
    // folders that are there already keep their modes.
    static bool CreatePrivateDirectories(const std::filesystem::path& path, std::string* error = nullptr);
    // Removes a file or an empty folder. True when nothing is at the path afterwards.
    static bool Remove(const std::filesystem::path& path, std::string* error = nullptr);
    // Renames within one file system; never replaces an existing target.
    static bool Move(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* error = nullptr);
};

}  // namespace engine
