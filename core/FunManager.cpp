/*
 * Keeps two independent clocks, each a date stored with the tick reading taken at that moment. The
 * setters store the pair and raise a flag. The getters return the device's local time until that
 * flag is up, then hand the pair to Moved, which adds the time elapsed since. Nothing advances
 * between calls, as the date is worked out on each read.
 */
#include "core/FunManager.h"

#include <string>

#include "core/Fun.h"
#include "engine/frame/DeviceClock.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FunManager>("FunManager").Done();

std::int32_t Tick() { return static_cast<std::int32_t>(engine::DeviceClock::TickCount()); }
}  // namespace

void FunManager::Awake() { _instance = this; }

void FunManager::SetServerTime(int _type, const DateTime& _stime) {
    _serverBeginDatetime = _stime;
    _timeType = _type;
    servertimegeted = true;
    // Read together with the date: a later reading would make the clock lag by the gap.
    _serverBeginTickCount = Tick();
}

DateTime FunManager::GetServerDateTime() const {
    if (!servertimegeted) return DateTime::Now();
    return Moved(_serverBeginDatetime, _serverBeginTickCount, "时间出现错误:");
}

void FunManager::SetKBServerTime(const DateTime& _stime) {
    _kbserverBeginDatetime = _stime;
    kbservertimegeted = true;
    _kbserverBeginTickCount = Tick();
}

DateTime FunManager::GetKBServerDateTime() const {
    if (!kbservertimegeted) return DateTime::Now();
    return Moved(_kbserverBeginDatetime, _kbserverBeginTickCount, "kb时间出现错误:");
}

DateTime FunManager::Moved(const DateTime& anchor, std::int32_t anchorTick, const char* errorText) {
    // Differences of the wrapping 32-bit counter are right as long as they are taken in 32 bits.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(Tick()) -
                                                   static_cast<std::uint32_t>(anchorTick));
    // One anchor serves for 2^31 milliseconds, about 24.8 days; past that the signed difference
    // turns negative too.
    if (elapsed < 0) {
        Fun::LogError(std::string(errorText) + std::to_string(Tick()) + "," + std::to_string(anchorTick));
        return DateTime::Now();
    }
    return anchor.AddTicks(static_cast<std::int64_t>(elapsed) * DateTime::TicksPerMillisecond)
        .value_or(DateTime::Now());
}
