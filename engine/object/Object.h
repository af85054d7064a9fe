#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Base of everything that lives in the object table: scene objects and components.
// Each object owns one slot in the table; a slot's generation changes when its
// object dies, so stale handles test false instead of dangling.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run, never reused (templates have ids too).
    int GetInstanceID() const { return instanceId_; }

    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

    // True once a destroy has been requested (deferred destroys finish at frame end).
    bool IsDestroying() const { return destroying_; }
    // Counts destroy requests and reparentings, so caches of who-is-above-whom know to look again.
    static std::uint64_t structureChanges() { return structureChanges_; }

    // One entry of the slot table.
    struct SlotEntry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // Every handle's Get comes here: inline over the slot table.
    static Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
        if (slot == 0 || slot >= slotCount_) return nullptr;
        const SlotEntry& entry = slotData_[slot];
        return entry.generation == generation ? entry.object : nullptr;
    }
    // Number of live objects, for leak checks in tests.
    static std::size_t LiveCount();

protected:
    void MarkDestroying() {
        destroying_ = true;
        ++structureChanges_;
    }

    bool destroying_ = false;
    static inline std::uint64_t structureChanges_ = 0;

private:
    // The slot table's storage, kept in step by Object.cpp (slot 0 is never used).
    static inline const SlotEntry* slotData_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;

    friend class SceneObject;
    friend class Engine;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    int instanceId_ = 0;
};

}  // namespace engine
