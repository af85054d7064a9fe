#pragma once

#include <filesystem>
#include <string>

namespace engine {

// An exclusive lock on a data folder for as long as the object lives, so that a second run on the
// same folder stops at once instead of racing the first on the atomic writes' temporary files.
// The lock is the kernel's (flock on "<folder>/.lock"): it goes with the process, even on a crash.
class DataFolderLock {
public:
    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // False with *error when another process holds the folder or the lock file cannot be made.
    bool Acquire(const std::filesystem::path& folder, std::string* error = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
