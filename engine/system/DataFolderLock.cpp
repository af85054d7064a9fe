/*
 * Holds a data folder by keeping an open descriptor with a kernel lock on it, stored in fd_ only
 * after every step has worked and set back to -1 by Release.
 */
#include "engine/system/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/system/FileIO.h"

namespace engine {

DataFolderLock::~DataFolderLock() { Release(); }

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error) {
    // Calling again gives up the lock held so far, so a failed call leaves the object holding
    // nothing.
    Release();
    std::string why;
    if (!FileIO::CreatePrivateDirectories(folder, &why)) {
        if (error) *error = "cannot create the data folder " + folder.string() + ": " + why;
        return false;
    }
    const auto path = folder / ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close can change errno. LOCK_NB makes flock return EWOULDBLOCK at once
        // instead of waiting for the other holder.
        const int err = errno;
        ::close(fd);
        if (error) {
            *error = err == EWOULDBLOCK ? "the data folder " + folder.string() + " is in use by another run"
                                        : "cannot lock " + path.string() + ": " + std::strerror(err);
        }
        return false;
    }
    fd_ = fd;
    return true;
}

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
