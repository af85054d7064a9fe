/*
 * Forwards calls by class name to whichever bridge is current at that moment, so an instance holds
 * no bridge pointer that could go stale.
 */
#include "engine/native/NativeClass.h"

#include "engine/native/NativeBridge.h"

namespace engine {

// Binding loads a known class before its first call.
NativeClass::NativeClass(std::string className) : className_(std::move(className)) {
    NativeBridge::Instance().Bind(className_);
}

bool NativeClass::IsKnown() const { return NativeBridge::Instance().IsKnown(className_); }

std::string NativeClass::ToString() const { return "NativeClass(" + className_ + ")"; }

NativeValue NativeClass::Invoke(std::string_view method, std::vector<NativeValue> args, NativeType expected) const {
    return NativeBridge::Instance().CallStatic(className_, method, std::move(args), expected);
}

}  // namespace engine
