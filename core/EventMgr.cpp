/*
 * Keeps handler lists by numeric key and delivers messages to them. Reg appends, UnReg removes by
 * delegate equality, and Send drops handlers whose bound object is gone, then calls a snapshot of
 * the list in registration order.
 */
#include "core/EventMgr.h"

#include <algorithm>
#include <string>

#include "core/ObservableLife.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

void EventMgr::Reg(std::uint16_t key, Handler action, engine::Component* bindObj) {
    if (!action) {
        engine::Log::Warning("EventMgr: empty handler for key " + std::to_string(key) + " ignored");
        return;
    }
    auto& list = _allNotifyActions[key];
    // A repeat leaves the first entry untouched, so its binding stays even when the second call
    // names another bindObj.
    if (std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.action == action; })) return;
    Entry entry{action, {}, false};
    if (bindObj && bindObj->gameObject()) {
        entry.bound = bindObj->gameObject();
        entry.isBound = true;
        if (ObservableLife* life = ObservableLife::Of(bindObj->gameObject())) {
            // The callback holds a copy of the delegate; copies compare equal, so UnReg finds this
            // very entry.
            life->AddDestroyCallback([key, action] { EventMgr::Ins().UnReg(key, action); });
        }
    }
    list.push_back(std::move(entry));
}

void EventMgr::UnReg(std::uint16_t key, const Handler& action) {
    auto it = _allNotifyActions.find(key);
    if (it == _allNotifyActions.end()) return;
    auto& list = it->second;
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.action == action; });
    if (found != list.end()) list.erase(found);
}

void EventMgr::Send(std::uint16_t key, const std::any& msg) {
    auto it = _allNotifyActions.find(key);
    if (it == _allNotifyActions.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.isBound && !e.bound; }),
               list.end());
    // A copy: handlers may register or remove handlers while we call them.
    const std::vector<Entry> current = list;
    for (const Entry& entry : current) {
        // Tested again because an earlier handler in this pass may have destroyed the object after
        // the snapshot was taken.
        if (entry.isBound && !entry.bound) continue;
        engine::Component::Guard("EventMgr handler", nullptr, [&] { entry.action(msg); });
    }
}
