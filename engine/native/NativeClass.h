#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/native/NativeValue.h"

namespace engine {

// A native class bound by its full name, for static calls into the native layer:
//   NativeClass device("com.example.tools.DeviceUtil");
//   device.CallStatic("vibrator", std::int64_t{30});
//   std::string channel = device.CallStatic<std::string>("getChannelName", "CHANNEL_NAME");
// Arguments keep their C++ type as the native type: bool, int, std::int64_t (long), float, double
// and texts. Results: void, bool, int, std::int64_t, float, double, std::string or NativeValue.
// A failed call (unknown class or method, wrong types) logs an error and answers the empty value
// of the result type (false, 0, ""), never throws. Cheap to copy; it keeps only the name.
class NativeClass {
public:
    // An unknown class is an error log here and at every call.
    explicit NativeClass(std::string className);

    const std::string& className() const { return className_; }
    bool IsKnown() const;
    // The bound class in log lines: "NativeClass(<name>)".
    std::string ToString() const;

    template <class R = void, class... Args>
    R CallStatic(std::string_view method, Args&&... args) const;

    // The untyped form under CallStatic.
    NativeValue Invoke(std::string_view method, std::vector<NativeValue> args, NativeType expected) const;

    template <class T> static NativeValue ToValue(T&& value);
    template <class R> static constexpr NativeType ResultType();

private:
    template <class> static constexpr bool kUnsupported = false;
    std::string className_;
};

template <class T>
NativeValue NativeClass::ToValue(T&& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, NativeValue>) {
        return value;
    } else if constexpr (std::is_same_v<D, bool>) {
        return NativeValue(std::in_place_type<bool>, value);
    } else if constexpr (std::is_same_v<D, int>) {
        return NativeValue(std::in_place_type<int>, value);
    } else if constexpr (std::is_same_v<D, long> || std::is_same_v<D, long long>) {
        static_assert(sizeof(D) == sizeof(std::int64_t));
        return NativeValue(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<D, float>) {
        return NativeValue(std::in_place_type<float>, value);
    } else if constexpr (std::is_same_v<D, double>) {
        return NativeValue(std::in_place_type<double>, value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return NativeValue(std::in_place_type<std::string>, std::string(std::string_view(value)));
    } else {
        static_assert(kUnsupported<D>, "native arguments are bool, int, std::int64_t, float, double or text");
        return {};
    }
}

template <class R>
constexpr NativeType NativeClass::ResultType() {
    if constexpr (std::is_void_v<R> || std::is_same_v<R, NativeValue>) return NativeType::Void;
    else if constexpr (std::is_same_v<R, bool>) return NativeType::Bool;
    else if constexpr (std::is_same_v<R, int>) return NativeType::Int;
    else if constexpr (std::is_same_v<R, std::int64_t>) return NativeType::Long;
    else if constexpr (std::is_same_v<R, float>) return NativeType::Float;
    else if constexpr (std::is_same_v<R, double>) return NativeType::Double;
    else if constexpr (std::is_same_v<R, std::string>) return NativeType::String;
    else static_assert(kUnsupported<R>, "native results are bool, int, std::int64_t, float, double or std::string");
}

template <class R, class... Args>
R NativeClass::CallStatic(std::string_view method, Args&&... args) const {
    std::vector<NativeValue> values;
    values.reserve(sizeof...(Args));
    (values.push_back(ToValue(std::forward<Args>(args))), ...);
    NativeValue result = Invoke(method, std::move(values), ResultType<R>());
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, NativeValue>) {
        return result;
    } else {
        // A null answer (or a failed call) is the empty value of the type.
        if (auto* value = std::get_if<R>(&result)) return std::move(*value);
        return R{};
    }
}

}  // namespace engine
