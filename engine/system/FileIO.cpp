/*
 * Reads whole files into memory and writes them either in place or through a temporary file and a
 * rename. Both read calls go through ReadAll, which sorts failures into Missing and Unreadable;
 * the text one then decodes according to the byte-order mark. The four write calls share
 * WritePlain and WriteAtomic, which make the parent folder first and push the bytes out with
 * WriteAll. System call errors travel in errno until they are turned into text, so cleanup calls
 * come after the message is built.
 */
#include "engine/system/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/system/Utf8.h"

namespace engine {

namespace {

std::string ErrnoText(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Closes on scope exit; Release() hands the descriptor back for an explicit, checked close.
class Fd {
public:
    // Takes ownership of the descriptor. A negative one from a failed open is accepted and never
    // closed.
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Gives up ownership, so the destructor cannot close the same number again after it may have
    // been reused for another file.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens first and then inspects the descriptor, so the type and size checked belong to the very
// file that is read, even if the path is replaced meanwhile.
template <typename Container>
FileReadResult<Container> ReadAll(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    FileReadResult<Container> result;
    // Non-blocking open, so a FIFO at the path cannot hang us; regular files ignore the flag.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        int err = errno;
        // ENOTDIR means a parent in the path is not a folder, so no file can be there. Other
        // failures, such as a refused permission, must not look like an absent file.
        result.status = (err == ENOENT || err == ENOTDIR) ? FileStatus::Missing : FileStatus::Unreadable;
        result.error = ErrnoText("cannot open", path, err);
        return result;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        result.status = FileStatus::Unreadable;
        result.error = ErrnoText("cannot stat", path, errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileStatus::Unreadable;
        result.error = "not a regular file: " + path.string();
        return result;
    }
    // The size is checked before anything is read, so a huge file costs nothing.
    auto tooLarge = [&] {
        result.status = FileStatus::Unreadable;
        result.error = "larger than the limit of " + std::to_string(maxBytes) + " bytes: " + path.string();
        return result;
    };
    // st_size is signed, so it is tested before the cast. A reported size of 0 proves nothing
    // (files under /proc do that and still have content), so the loop keeps its own check.
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    Container data;
    if (info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal came before any byte was read, so the same read is simply repeated.
            if (errno == EINTR) continue;
            result.status = FileStatus::Unreadable;
            result.error = ErrnoText("cannot read", path, errno);
            return result;
        }
        // Tested before the append, so data never grows past the limit: with maxBytes 100000 and
        // 65536 bytes held, a further 40000 would make 105536 and is refused.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();  // grew while read
        data.insert(data.end(), buffer, buffer + n);
    }
    result.status = FileStatus::Ok;
    result.value = std::move(data);
    return result;
}

// A write may take only part of the data, so p and size move on by what was accepted: if 60 of 100
// bytes go out, the next call offers the last 40. On false, errno still holds the cause for the
// caller's message. A size of 0 succeeds without touching data.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool EnsureParent(const std::filesystem::path& path, std::string* error) {
    auto parent = path.parent_path();
    // A bare file name lands in the current directory, so there is nothing to create.
    if (parent.empty()) return true;
    return FileIO::CreateDirectories(parent, error);
}

bool WritePlain(const std::filesystem::path& path, const void* data, std::size_t size, std::string* error) {
    if (!EnsureParent(path, error)) return false;
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        SetError(error, ErrnoText("cannot open for writing", path, errno));
        return false;
    }
    if (!WriteAll(fd.Get(), data, size)) {
        SetError(error, ErrnoText("cannot write", path, errno));
        return false;
    }
    // Closed by hand because some file systems report a delayed write error only at this point,
    // and the destructor would drop it.
    if (::close(fd.Release()) != 0) {
        SetError(error, ErrnoText("cannot close", path, errno));
        return false;
    }
    return true;
}

// The order carries the guarantee: write, flush, close, rename. A rename before the flush could,
// after a power cut, leave the target's name on data that never reached the disk. Until the rename
// the target is untouched, so a failure costs only the temporary.
bool WriteAtomic(const std::filesystem::path& path, const void* data, std::size_t size, std::string* error) {
    if (!EnsureParent(path, error)) return false;
    const auto temp = FileIO::AtomicTempPath(path);
    // A temporary left by a crash is ours to replace; anything else there (a folder) makes us fail.
    struct stat info {};
    // lstat looks at the name itself, so a link is recognised and removed as a link, without
    // touching what it points to.
    if (::lstat(temp.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
        ::unlink(temp.c_str());
    }
    // O_EXCL also refuses to follow a symlink planted at the temporary path.
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        SetError(error, ErrnoText("cannot create temporary file", temp, errno));
        return false;
    }
    auto fail = [&](std::string_view what) {
        // The text comes first because close and unlink can overwrite errno. The descriptor is
        // tested since a failed close has already released it.
        SetError(error, ErrnoText(what, temp, errno));
        if (fd.Get() >= 0) ::close(fd.Release());
        ::unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd.Get(), data, size)) return fail("cannot write");
    if (::fsync(fd.Get()) != 0) return fail("cannot flush");
    if (::close(fd.Release()) != 0) return fail("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot rename into place", path, errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable. Best effort: the data is already in place either way.
    auto parent = path.parent_path();
    // open does not accept an empty path, so the current directory is named explicitly.
    if (parent.empty()) parent = ".";
    int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}


std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    // Joins two bytes into one unit: 41 00 is 0x0041 in little-endian order and 0x4100 in
    // big-endian. The caller makes sure that i + 1 is in range.
    auto unit = [&](std::size_t i) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::size_t i = 0;
    // Written as i + 1 < size() because size() - 1 would wrap around on empty input.
    for (; i + 1 < bytes.size(); i += 2) {
        char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 < bytes.size()) {
                char16_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // For the units D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    Utf8::Append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                    // Skips the low half; the loop's own step skips the high half.
                    i += 2;
                    continue;
                }
            }
            // Only the high half is replaced. The unit after it is judged by itself on the next
            // pass, so D83D 0041 becomes U+FFFD followed by "A".
            Utf8::Append(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            Utf8::Append(out, kReplacement);
        } else {
            Utf8::Append(out, u);
        }
    }
    if (i < bytes.size()) Utf8::Append(out, kReplacement);  // odd trailing byte
    return out;
}

}  // namespace

TextReadResult FileIO::ReadText(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    auto result = ReadAll<std::string>(path, maxBytes);
    if (!result) return result;
    std::string_view text = result.value;
    if (text.starts_with("\xEF\xBB\xBF")) {
        result.value.erase(0, 3);
    } else if (text.starts_with("\xFF\xFE")) {
        // text still points into result.value here; the converted string is complete before the
        // assignment replaces those bytes.
        result.value = Utf16ToUtf8(text.substr(2), false);
    } else if (text.starts_with("\xFE\xFF")) {
        result.value = Utf16ToUtf8(text.substr(2), true);
    }
    return result;
}

BytesReadResult FileIO::ReadBytes(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    return ReadAll<std::vector<std::uint8_t>>(path, maxBytes);
}

bool FileIO::WriteText(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WritePlain(path, text.data(), text.size(), error);
}

bool FileIO::WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return WritePlain(path, bytes.data(), bytes.size(), error);
}

bool FileIO::WriteTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, text.data(), text.size(), error);
}

bool FileIO::WriteBytesAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                              std::string* error) {
    return WriteAtomic(path, bytes.data(), bytes.size(), error);
}

// The suffix is appended, not swapped for the extension, so a.json and a.txt get separate
// temporaries. The name is fixed for each target, so one target must have only one writer at a
// time.
std::filesystem::path FileIO::AtomicTempPath(const std::filesystem::path& path) {
    auto temp = path;
    temp += ".tmp";
    return temp;
}

// link refuses a name that is taken, while rename replaces it in one step. Going through the
// temporary therefore leaves no moment when `to` is absent.
bool FileIO::LinkReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    const auto temp = AtomicTempPath(to);
    // Linked first; only a name already taken is looked at: a temporary left by a crash is ours.
    int linked = ::link(from.c_str(), temp.c_str());
    if (linked != 0 && errno == EEXIST) {
        struct stat info {};
        if (::lstat(temp.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            ::unlink(temp.c_str()) == 0) {
            linked = ::link(from.c_str(), temp.c_str());
        } else {
            // lstat or unlink may have changed errno; the message should give the first cause, the
            // taken name.
            errno = EEXIST;
        }
    }
    if (linked != 0) {
        SetError(error, ErrnoText("cannot link " + from.string() + " as", temp, errno));
        return false;
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        SetError(error, ErrnoText("cannot rename into place", to, errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool FileIO::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as absent.
    return std::filesystem::exists(path, ec);
}

bool FileIO::IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileIO::CreateDirectories(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code check;
    // What is there now decides, not ec, so a folder made by another process at the same moment is
    // a success. ec only chooses the wording.
    if (std::filesystem::is_directory(path, check)) return true;
    SetError(error, "cannot create folder " + path.string() + (ec ? ": " + ec.message() : ": a file is in the way"));
    return false;
}

bool FileIO::CreatePrivateDirectories(const std::filesystem::path& path, std::string* error) {
    std::filesystem::path at;
    for (const auto& part : path) {
        // Grows one part at a time: a/b/c is tried as a, then a/b, then a/b/c.
        at /= part;
        std::error_code check;
        if (std::filesystem::is_directory(at, check)) continue;
        // EEXIST is let through below, since another process may have made the folder after the
        // test. If a file has the name instead, a later step fails.
        if (::mkdir(at.c_str(), 0700) == 0) {
            ::chmod(at.c_str(), 0700);  // the umask may have taken bits the owner needs
        } else if (errno != EEXIST) {
            SetError(error, "cannot create folder " + at.string() + ": " + std::strerror(errno));
            return false;
        }
    }
    std::error_code check;
    if (std::filesystem::is_directory(path, check)) return true;
    SetError(error, "cannot create folder " + path.string() + ": a file is in the way");
    return false;
}

bool FileIO::Remove(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // remove leaves ec clear when nothing was there, so a missing file is a success.
    if (ec) {
        SetError(error, "cannot remove " + path.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileIO::Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    // The kernel checks and renames in one step, so no file can appear at the target in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
    // These two can mean that the flag or the call is not supported; anything else, such as
    // EEXIST, is final.
    if (err == EINVAL || err == ENOSYS) {
        // File systems without no-replace renames: check, then rename (racy, but only we write here).
        struct stat info {};
        // lstat does not follow links, so even a link that points nowhere counts as an existing
        // target.
        if (::lstat(to.c_str(), &info) == 0) {
            SetError(error, "cannot move " + from.string() + ": " + to.string() + " exists");
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        err = errno;
    }
    SetError(error, ErrnoText("cannot move " + from.string() + " to", to, err));
    return false;
}

}  // namespace engine
