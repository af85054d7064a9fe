#include "engine/object/Object.h"

#include <string>
#include <vector>

#include "engine/system/ModulePort.h"
#include "engine/system/ObjectPort.h"

namespace engine {

namespace {

// The log names an object by its instance id.
class ObjectLogName final : public ObjectPort {
public:
    std::string LogName(const Object& object) const override { return "#" + std::to_string(object.GetInstanceID()); }
};
const bool logNameBound = ModulePort<ObjectPort>::Bind(*new ObjectLogName);

// Slot 0 is never used, so a default handle is always empty. Never freed: objects that outlive
// main's statics still find their slots.
std::vector<Object::SlotEntry>& Slots() {
    static auto* slots = new std::vector<Object::SlotEntry>(1);
    return *slots;
}

std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}

int nextInstanceId = 1;
std::size_t liveCount = 0;

}  // namespace

Object::Object() : instanceId_(nextInstanceId++) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
        slotData_ = slots.data();
        slotCount_ = static_cast<std::uint32_t>(slots.size());
    }
    slots[slot_].object = this;
    generation_ = slots[slot_].generation;
    ++liveCount;
}

Object::~Object() {
    auto& entry = Slots()[slot_];
    entry.object = nullptr;
    ++entry.generation;
    if (entry.generation == 0) entry.generation = 1;
    FreeSlots().push_back(slot_);
    --liveCount;
}

std::size_t Object::LiveCount() { return liveCount; }

}  // namespace engine
