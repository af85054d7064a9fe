#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Delegate.h"
#include "engine/object/Component.h"

// A value that tells its listeners when it changes. The listeners run before the new value is
// stored, so Value() still reads the old one inside them.
template <class T>
class Observable {
public:
    using Listener = Delegate<const T&>;

    Observable() = default;
    // The starting value is stored without notification.
    explicit Observable(T value) : _value(std::move(value)) {}

    const T& Value() const { return _value; }
    void SetValue(T value) {
        if (HasValue(_value) && !(_value == value) && !onValueChanged.empty()) {
            // A copy: a listener may add another while we call them.
            const std::vector<Listener> listeners = onValueChanged;
            for (const Listener& listener : listeners)
                engine::Component::Guard("Observable listener", nullptr, [&] { listener(value); });
        }
        _value = std::move(value);
    }

    // Ignored when the same listener is already registered.
    void AddListener(Listener action) {
        if (!action) return;
        if (std::find(onValueChanged.begin(), onValueChanged.end(), action) == onValueChanged.end())
            onValueChanged.push_back(std::move(action));
    }
    std::size_t ListenerCount() const { return onValueChanged.size(); }

private:
    // Values that can be empty (pointers, optionals) notify only once they hold something.
    template <class U>
    static bool HasValue(const U& v) {
        if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
            return v != nullptr;
        } else if constexpr (requires { v.has_value(); }) {
            return v.has_value();
        } else if constexpr (requires { static_cast<bool>(v); v.get(); }) {
            return static_cast<bool>(v);
        } else {
            return true;
        }
    }

    T _value{};
    std::vector<Listener> onValueChanged;
};
