#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/native/NativeCallLog.h"
#include "engine/native/NativeClassRegistry.h"
#include "engine/native/NativeValue.h"

namespace engine {

// The engine's side of the phone's native layer. Calls go in as static calls by class and method
// name (NativeClass); answers come back as messages (object name, method name, text) that the native
// side may send from any thread and that are delivered on the main thread, by name, to the
// components of an active scene object.
//
// The phone's native layer does not exist here: the bridge carries stand-in native classes and
// records every call in its call log. Which stand-ins a bridge carries is the app's business: the
// layer above gives the set-up once (SetStandIns) and every bridge made afterwards runs it.
//
// Each frame, at its start: the stand-ins' due timers run, then every message queued so far is
// delivered in the order it was sent. A message sent while the frame runs (from a component, from
// a native call) waits for the next frame's start.
class NativeBridge : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Bridge;
    NativeBridge();
    // Messages still queued are dropped: the scene they were meant for is gone.
    ~NativeBridge() override;
    NativeBridge(const NativeBridge&) = delete;
    NativeBridge& operator=(const NativeBridge&) = delete;

    // The running engine's bridge (added to it on first use); a standalone one without an engine.
    static NativeBridge& Instance();

    // Registers the app's stand-ins into a new bridge; process-wide, set once at start (before the
    // first bridge). Empty: bridges carry no class until one is registered.
    using StandInSetUp = std::function<void(NativeBridge&)>;
    static void SetStandIns(StandInSetUp setUp);
    static const StandInSetUp& standIns();

    // Thread-safe: the native side calls this from its own threads.
    static void SendMessageToEngine(std::string objectName, std::string methodName, std::string text);
    static std::size_t QueuedMessages();

    // A static call. An unknown class or method, arguments of the wrong types or a result of the wrong
    // type is an error log and an empty result; the call is recorded either way. expected is the
    // result type the caller reads (Void: the caller drops any result).
    NativeValue CallStatic(std::string_view className, std::string_view method, std::vector<NativeValue> args,
                           NativeType expected = NativeType::Void);
    // A class is bound (NativeClass). A stand-in starts (the native class loads) at its first bind
    // or call in this bridge.
    bool Bind(std::string_view className);
    bool IsKnown(std::string_view className) const { return registry_.Find(className) != nullptr; }

    // Runs the stand-ins' due timers, then delivers the queued messages.
    void OnFrameStart() override;
    void DeliverMessages();

    NativeClassRegistry& registry() { return registry_; }
    NativeCallLog& callLog() { return callLog_; }

private:
    // Errors of the bridge may be forwarded to the native layer by a log listener; a failing
    // forward must not log again, or the two would call each other without end.
    void ReportError(const std::string& message);

    NativeClassRegistry registry_;
    NativeCallLog callLog_;
};

}  // namespace engine
