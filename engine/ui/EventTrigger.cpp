/*
 * Stores the receivers and calls them, using the event type as the index into one array.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<EventTrigger>("EventTrigger").Done();

}  // namespace

void EventTrigger::SetReceiver(Type type, Receiver receiver) {
    // Count equals the array's length, so as an index it would fall past the end.
    if (type == Type::Count) return;
    receivers_[static_cast<std::size_t>(type)] = std::move(receiver);
}

void EventTrigger::ClearReceivers() {
    for (auto& r : receivers_) r = nullptr;
}

bool EventTrigger::HasReceiver(Type type) const {
    return type != Type::Count && static_cast<bool>(receivers_[static_cast<std::size_t>(type)]);
}

void EventTrigger::Deliver(Type type, PointerEventData& e) {
    // A copy: the receiver may replace itself.
    const Receiver r = receivers_[static_cast<std::size_t>(type)];
    // A kind without a receiver holds an empty function, and calling that would throw.
    if (r) r(e);
}

}  // namespace engine
