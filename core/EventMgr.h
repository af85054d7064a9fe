#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "core/Delegate.h"
#include "core/Singleton.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// Notification keys. Numbered on across the enumerations so that no two keys share a number.
enum class ECapture : std::uint16_t { OnBGBtnSelected = 0, OnBGBtnCancel = 1, End = 2 };
enum class EGallery : std::uint16_t { OnImgCardClick = 3, End = 4 };
enum class EShop : std::uint16_t {
    OnGoldNumChanged = 5,
    OnEquipGradeChanged = 6,
    OnGoldMadeFinished = 7,
    OnReceiveGold = 8,
    OnOutShop = 9,
    OnEnterShop = 10,
    OnShopGradeChanged = 11,
    OnShopExpChanged = 12,
    temp2 = 13,
    End = 14
};
enum class ETask : std::uint16_t { UpdateTaskState = 15, temp2 = 16, temp3 = 17, temp4 = 18, temp5 = 19, End = 20 };
enum class ELaunch : std::uint16_t { UpdateProgress = 21, End = 22 };

// Only enumerations on a 16-bit unsigned base are notification keys.
template <class E>
concept NotifyKey = std::is_enum_v<E> && std::same_as<std::underlying_type_t<E>, std::uint16_t>;

// Maps notification keys to ordered handler lists.
class EventMgr : public Singleton<EventMgr> {
public:
    using Handler = Delegate<const std::any&>;

    // Appends the handler unless the key already holds it. With bindObj, the handler leaves the
    // key when bindObj's scene object is destroyed.
    template <NotifyKey E>
    void RegHandler(E notification, Handler action, engine::Component* bindObj = nullptr) {
        Reg(static_cast<std::uint16_t>(notification), std::move(action), bindObj);
    }
    // Removes the key and its whole list.
    template <NotifyKey E>
    void UnRegHandler(E notification) {
        _allNotifyActions.erase(static_cast<std::uint16_t>(notification));
    }
    // Removes the first handler of the key equal to this one.
    template <NotifyKey E>
    void UnRegHandler(E notification, const Handler& action) {
        UnReg(static_cast<std::uint16_t>(notification), action);
    }
    // Calls the key's handlers in order; nothing for a key without handlers.
    template <NotifyKey E>
    void Notify(E notification, const std::any& msg = {}) {
        Send(static_cast<std::uint16_t>(notification), msg);
    }

    template <NotifyKey E>
    std::size_t HandlerCount(E notification) const {
        auto it = _allNotifyActions.find(static_cast<std::uint16_t>(notification));
        return it == _allNotifyActions.end() ? 0 : it->second.size();
    }

private:
    friend class Singleton<EventMgr>;
    EventMgr() = default;

    struct Entry {
        Handler action;
        // Set for bound handlers: once it tests false the handler is dropped, so a handler whose
        // object died without its destroy step (never woken) can't be called.
        engine::Handle<engine::Object> bound;
        bool isBound = false;
    };

    void Reg(std::uint16_t key, Handler action, engine::Component* bindObj);
    void UnReg(std::uint16_t key, const Handler& action);
    void Send(std::uint16_t key, const std::any& msg);

    std::map<std::uint16_t, std::vector<Entry>> _allNotifyActions;
};
