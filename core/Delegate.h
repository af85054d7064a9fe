#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>

// A callback that knows who it is, so that lists of handlers can refuse a second copy and remove
// exactly one handler. Two delegates are equal when they call the same free function, the same
// member function on the same object, or share an explicit key. A delegate made from any other
// callable is equal only to its own copies.
template <class... Args>
class Delegate {
public:
    Delegate() = default;

    // A free function; its address is its identity.
    Delegate(void (*fn)(Args...)) : call_(fn) {  // NOLINT: implicit on purpose, like a C# method group
        if (fn) {
            kind_ = Kind::Function;
            target_ = reinterpret_cast<const void*>(fn);
        }
    }

    // A member function on an object (the object must outlive the registration).
    template <class C>
    Delegate(C* target, void (C::*method)(Args...))
        : call_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
          kind_(Kind::Member), target_(target), type_(typeid(C)) {
        static_assert(sizeof(method) <= sizeof(method_));
        std::memcpy(method_.data(), &method, sizeof(method));
    }

    // Any callable: unique identity, shared by its copies.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_same_v<std::decay_t<F>, void (*)(Args...)>>>
    Delegate(F&& f) : call_(std::forward<F>(f)), kind_(Kind::Unique), key_(NextKey()) {}

    // Any callable with a key the caller chooses: delegates with the same key are equal.
    template <class F>
    static Delegate Keyed(const void* key, F&& f) {
        Delegate d;
        d.call_ = std::function<void(Args...)>(std::forward<F>(f));
        d.kind_ = Kind::Keyed;
        d.target_ = key;
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()(Args... args) const {
        if (call_) call_(std::forward<Args>(args)...);
    }

    bool operator==(const Delegate& other) const {
        if (kind_ != other.kind_) return false;
        switch (kind_) {
            case Kind::None: return true;
            case Kind::Function:
            case Kind::Keyed: return target_ == other.target_;
            case Kind::Member: return target_ == other.target_ && type_ == other.type_ && method_ == other.method_;
            case Kind::Unique: return key_ == other.key_;
        }
        return false;
    }

private:
    enum class Kind { None, Function, Member, Keyed, Unique };
    static std::uint64_t NextKey() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::function<void(Args...)> call_;
    Kind kind_ = Kind::None;
    const void* target_ = nullptr;
    std::type_index type_ = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::uint64_t key_ = 0;
};
