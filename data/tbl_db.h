#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/OrderedMap.h"
#include "data/RecordJson.h"

// What loading a save file found.
enum class SaveLoadStatus {
    Ok,       // text holds a record the caller accepted
    Missing,  // no file and no last good copy: a first start
    Failed,   // something was there but none of it could be used; it was moved aside
};

struct SaveLoad {
    SaveLoadStatus status = SaveLoadStatus::Missing;
    std::string text;
    // The save file was unusable or gone and its last good copy was used instead.
    bool fromLastGood = false;

    bool ok() const { return status == SaveLoadStatus::Ok; }
    bool missing() const { return status == SaveLoadStatus::Missing; }
    bool failed() const { return status == SaveLoadStatus::Failed; }
};

// Base of every record kept on the device: its dirty flag, its JSON text, and the class-wide
// save files, one per record type, "db_" + type + ".dat" in the folder "gamedb" of the data
// folder, scrambled byte by byte (CChangeStr).
//
// Writes are atomic (temporary file, fsync, rename) and the previous good content is kept beside
// the file as "db_<type>.dat.bak". A file that is there but cannot be read or decoded is never
// taken for a first start: it is moved aside as "<name>.corrupt" (".2.corrupt", ... when taken)
// and the last good copy is used. When an unusable file cannot be moved aside, saving that record
// type is refused for the rest of the run, so fresh data never overwrites it.
class tbl_db {
public:
    static constexpr std::string_view kFilePrefix = "db_";
    static constexpr std::string_view kFileSuffix = ".dat";
    static constexpr std::string_view kLastGoodSuffix = ".bak";
    static constexpr std::string_view dbSaveForder = "gamedb";
    // The key byte both file operations scramble with.
    static constexpr std::uint8_t kSaveKey = 0x27;
    // A save larger than this is unreadable (refused by its size, then moved aside); the real
    // ones are a few kilobytes.
    static constexpr std::uintmax_t kMaxSaveBytes = 4u << 20;

    // "file://" + data folder + "/gamedb"; empty until CreateDBForder runs. Kept in the run
    // state, as are the switch and the run's knowledge of the files below.
    static std::string& dbSavePath();
    // The files are scrambled (on unless a test turns it off).
    static bool& needjiami();

    tbl_db() = default;
    tbl_db(const tbl_db&) = default;
    tbl_db& operator=(const tbl_db&) = default;
    virtual ~tbl_db() = default;

    // The record changed since it was last written. Never part of the file.
    bool needsave() const { return needsave_; }
    void SetNeedsave(bool value) { needsave_ = value; }

    // Never part of the file; the login record's load clears it.
    OrderedMap<std::string, Json> SAVEDIC;

    // The record's saved members as one JSON object.
    virtual Json ToJsonObject(JsonDates dates = JsonDates::Iso) const;
    // Compact JSON text of the saved members.
    std::string ToString() const { return ToJsonObject().dump(); }
    // ToString for the record type's save file; nothing, with an error log, when a number in it
    // is NaN or infinite: it would be written as null and the file would no longer read back as
    // the record. The old file is then kept.
    std::optional<std::string> SaveText(std::string_view type) const;

    // Change hook of the login record's setters; does nothing.
    template <class V>
    void toSave(std::string_view, const V&) {}

    // "name=value&" for every saved member of the model, in order; an absent value is empty.
    template <class R>
    static std::string ForeachClassProperties(const R& model) {
        return PropertiesText(RecordJson::Write(model));
    }

    // Sets dbSavePath and makes the folder; an error is swallowed (saving reports it later).
    // Also ends a refusal to save left from an earlier store.
    static void CreateDBForder();
    // The unscrambled text of the record type's file (or of its last good copy when the file is
    // unusable); empty when there is neither or nothing could be decoded.
    static std::string read(std::string_view type);
    // Writes the text as the record type's file. False, with an error log, when the write failed
    // or saving the type is refused; the old file is then left as it was.
    static bool save(std::string_view data, std::string_view type);

    // One file of a batched save.
    struct SaveItem {
        std::string_view type;
        std::string_view data;
        // The text is a record's own ToString, one JSON object by making: it needs no check
        // before it may become the last good copy.
        bool isRecordText = false;
    };
    // Writes several record types' files together, each as save does: every file is flushed
    // under its temporary name, the file it replaces keeps its last good copy by a second name,
    // the temporary one is renamed into place, and one flush of the folder makes all the renames
    // durable. Each file is atomic on its own: a crash or a failure between two of them leaves
    // each either old or new, never torn. One result per item, in order.
    static std::vector<bool> save(std::span<const SaveItem> items);
    // Deletes everything inside the save folder; throws std::filesystem::filesystem_error.
    static void DelectDir();

    // Checks a decoded text (a parse, typically); false with the reason rejects it.
    using Accept = std::function<bool(const std::string& text, std::string& error)>;
    // Loads a record type's text: the file, else its last good copy. Each one that is there but
    // unreadable, undecodable or rejected is logged and moved aside.
    static SaveLoad Load(std::string_view type, const Accept& accept);

    // "db_" + type + ".dat"
    static std::string FileName(std::string_view type);
    // Full paths on disk (no "file://").
    static std::string FilePath(std::string_view type);
    static std::string LastGoodPath(std::string_view type);
    // Whether saving the type is refused for this run.
    static bool IsSavingRefused(std::string_view type);
    // A fresh run: no save folder, scrambling on, no type refused.
    static void ResetRun();

private:
    static std::string PropertiesText(const Json& object);

    // What this run knows a type's file holds: the bytes it wrote or loaded from it, and the
    // file's identity then, so that a later save neither reads the file back nor trusts a file
    // changed behind its back.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t mtimeNs = 0, ctimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct OnDisk {
        std::vector<std::uint8_t> bytes;
        std::optional<bool> good;  // decodes to a JSON object; unknown until asked
        FileStamp stamp;
    };
    static std::optional<FileStamp> StampOf(const std::string& path);
    static void Remember(std::string_view type, const std::string& path, std::vector<std::uint8_t> bytes,
                         std::optional<bool> good);
    static void Forget(std::string_view type);
    static void KeepLastGood(std::string_view type, const std::vector<std::uint8_t>& replacing);

    bool needsave_ = false;

public:
    // The save files' part of the run state (RunState::saveFiles).
    struct RunFiles {
        std::string dbSavePath;
        bool needjiami = true;
        // Record types whose saving is refused for the rest of the run.
        std::set<std::string, std::less<>> refused;
        // What this run wrote or loaded, by record type.
        std::map<std::string, OnDisk, std::less<>> onDisk;
    };

private:
    static RunFiles& Files();
};

// A saved member of a record: a getter, a setter that marks the record dirty before it stores the
// value, and the private field with its default. The field is `name_`.
#define TBL_DB_PROPERTY(Type, name, Setter, ...) \
public:                                          \
    const Type& name() const { return name##_; } \
    void Setter(Type value) {                    \
        SetNeedsave(true);                       \
        name##_ = std::move(value);              \
        toSave(#name, name##_);                  \
    }                                            \
                                                 \
private:                                         \
    Type name##_ = __VA_ARGS__;                  \
                                                 \
public:

// A saved list or map: as above, plus a getter for changes in place, which do not mark the
// record dirty by themselves.
#define TBL_DB_CONTAINER(Type, name, Setter, ...) \
public:                                           \
    const Type& name() const { return name##_; }  \
    Type& name() { return name##_; }              \
    void Setter(Type value) {                     \
        SetNeedsave(true);                        \
        name##_ = std::move(value);               \
    }                                             \
                                                  \
private:                                          \
    Type name##_ = __VA_ARGS__;                   \
                                                  \
public:

// A saved container that other objects share (the live economy state holds the same object).
// The pointer is never null: setting null stores a new empty container.
#define TBL_DB_SHARED(Type, name, Setter)                              \
public:                                                                \
    const std::shared_ptr<Type>& name() const { return name##_; }      \
    void Setter(std::shared_ptr<Type> value) {                         \
        SetNeedsave(true);                                             \
        name##_ = value ? std::move(value) : std::make_shared<Type>(); \
    }                                                                  \
                                                                       \
private:                                                               \
    std::shared_ptr<Type> name##_ = std::make_shared<Type>();          \
                                                                       \
public:
