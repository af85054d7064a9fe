#include "engine/native/NativeBridge.h"

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

struct QueuedMessage {
    std::string object;
    std::string method;
    std::string text;
};

// Process-wide: the native side does not know which engine runs, only that one does.
struct MessageQueue {
    std::mutex mutex;
    std::deque<QueuedMessage> messages;
};

MessageQueue& Queue() {
    static MessageQueue queue;
    return queue;
}

// A function-local static is built on first use, so the set-up can be stored even during static
// initialization.
NativeBridge::StandInSetUp& StandInsSetUp() {
    static NativeBridge::StandInSetUp setUp;
    return setUp;
}

// Non-zero while this thread is inside ReportError; other threads keep their own count.
thread_local int reportingError = 0;

// Impression reports are long JSON texts; a log line shows their start.
std::string Shorten(const std::string& text) {
    constexpr std::size_t kMax = 120;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

}  // namespace

// The set-up must work on the bridge it is handed. Without an engine, calling Instance() from it
// would re-enter the initialization of the standalone static.
NativeBridge::NativeBridge() {
    if (const StandInSetUp& setUp = StandInsSetUp()) setUp(*this);
}

void NativeBridge::SetStandIns(StandInSetUp setUp) { StandInsSetUp() = std::move(setUp); }
const NativeBridge::StandInSetUp& NativeBridge::standIns() { return StandInsSetUp(); }

NativeBridge::~NativeBridge() {
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.messages.clear();
}

// The answer changes once an engine runs, and the standalone bridge shares neither registry nor
// call log with the engine's. Ask again for each use rather than keeping the reference.
NativeBridge& NativeBridge::Instance() {
    if (Engine* engine = Engine::Get()) {
        if (auto* bridge = engine->GetSystem<NativeBridge>()) return *bridge;
        return *engine->AddSystem<NativeBridge>();
    }
    static NativeBridge standalone;
    return standalone;
}

void NativeBridge::SendMessageToEngine(std::string objectName, std::string methodName, std::string text) {
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.messages.push_back({std::move(objectName), std::move(methodName), std::move(text)});
}

std::size_t NativeBridge::QueuedMessages() {
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.messages.size();
}

void NativeBridge::ReportError(const std::string& message) {
    // A log listener that forwards the error through CallStatic can fail and land here again; that
    // nested report is dropped, which ends the loop.
    if (reportingError > 0) return;
    ++reportingError;
    Log::Error(message);
    --reportingError;
}

bool NativeBridge::Bind(std::string_view className) {
    NativeStandIn* standIn = registry_.Find(className);
    if (!standIn) {
        ReportError("NativeBridge: no native class " + std::string(className));
        return false;
    }
    standIn->EnsureLoaded();
    return true;
}

NativeValue NativeBridge::CallStatic(std::string_view className, std::string_view method,
                                     std::vector<NativeValue> args, NativeType expected) {
    NativeCall call;
    call.className = std::string(className);
    call.method = std::string(method);
    call.frame = Time::frameCount();
    if (Engine* engine = Engine::Get()) call.time = engine->timeState().unscaledTime;

    const std::string what = call.className + "." + call.method + NativeSignature(TypesOf(args));
    NativeStandIn* standIn = registry_.Find(className);
    // A class bound before this bridge existed (or never bound) loads at its first call.
    if (standIn) standIn->EnsureLoaded();
    const NativeMethod* target = standIn ? standIn->Resolve(method, args) : nullptr;
    if (!standIn) {
        call.status = NativeCallStatus::UnknownClass;
        ReportError("NativeBridge: call " + what + ": no such native class");
    } else if (!target) {
        // Resolve gives null both for a missing method and for unsuitable arguments; the overload
        // list tells the two apart, and its signatures go into the message.
        const auto overloads = standIn->Overloads(method);
        if (overloads.empty()) {
            call.status = NativeCallStatus::UnknownMethod;
            ReportError("NativeBridge: call " + what + ": the class has no method " + call.method);
        } else {
            call.status = NativeCallStatus::WrongArguments;
            std::string known;
            for (const NativeMethod* m : overloads) {
                if (!known.empty()) known += ", ";
                known += m->name + NativeSignature(m->params) + (m->variadic ? "..." : "");
            }
            ReportError("NativeBridge: call " + what + ": no overload takes these arguments; the class has " + known);
        }
    } else if (expected != NativeType::Void && target->returns != expected) {
        call.status = NativeCallStatus::WrongResultType;
        ReportError("NativeBridge: call " + what + ": the method answers " + NativeTypeName(target->returns) +
                    ", not " + NativeTypeName(expected));
    } else {
        // Exceptions stop here, so the caller gets an empty result and the call is still recorded,
        // as Failed.
        try {
            call.result = standIn->Call(*target, args);
        } catch (const std::exception& e) {
            call.status = NativeCallStatus::Failed;
            call.result = {};
            Log::Exception("NativeBridge: call " + what + " threw: " + e.what());
        } catch (...) {
            call.status = NativeCallStatus::Failed;
            call.result = {};
            Log::Exception("NativeBridge: call " + what + " threw");
        }
    }
    // Moved only now, because resolving and running the method both read args.
    call.args = std::move(args);
    // Copied out first, since Record takes the call over.
    NativeValue result = call.result;
    callLog_.Record(std::move(call));
    return result;
}

// Timers go first so that a message sent by one is delivered in this same frame. Without an engine
// there is no clock to run them by, and only messages are handled.
void NativeBridge::OnFrameStart() {
    if (Engine* engine = Engine::Get()) registry_.RunDueTimers(engine->timeState().unscaledTime);
    DeliverMessages();
}

void NativeBridge::DeliverMessages() {
    std::deque<QueuedMessage> batch;
    {
        auto& queue = Queue();
        std::lock_guard lock(queue.mutex);
        // Taking the whole batch keeps the lock short and leaves it free while handlers run, so a
        // handler may send without deadlock. If 3 are queued and the first handler sends another,
        // these 3 are delivered and the fourth stays in the queue.
        batch.swap(queue.messages);
    }
    for (auto& m : batch) {
        // Looked up per message, as an earlier one may have created, renamed or removed the
        // target.
        SceneObject* target = SceneObject::Find(m.object);
        if (!target) {
            Log::Warning("NativeBridge: message " + m.method + "(\"" + Shorten(m.text) + "\") for \"" + m.object +
                         "\": no active object has that name");
            continue;
        }
        if (!target->SendMessage(m.method, m.text)) {
            Log::Warning("NativeBridge: message " + m.method + "(\"" + Shorten(m.text) + "\") for \"" + m.object +
                         "\": no component of the object has that method");
        }
    }
}

}  // namespace engine
