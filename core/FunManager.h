#pragma once

#include <cstdint>

#include "core/DateTime.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// The tick clock: a date anchored once per configuration reply and moved on by the device's
// millisecond tick counter. Only the frame-rate overlay reads it; the rules use Fun::GetServerDate.
class FunManager : public engine::Component {
public:
    // Set when the component is created; null once it is destroyed.
    static FunManager* Instance() { return _instance.Get(); }
    FunManager* OnInit() { return this; }

    void Awake() override;

    // _type 1: the date came from the server's "Date" header; 0: it is the device's local time.
    void SetServerTime(int _type, const DateTime& _stime);
    // The anchor plus the ticks counted since; the local time before any anchor or when the
    // counter went backwards (logged).
    DateTime GetServerDateTime() const;
    // The second clock, which nothing anchors.
    void SetKBServerTime(const DateTime& _stime);
    DateTime GetKBServerDateTime() const;

    int TimeType() const { return _timeType; }

    bool servertimegeted = false;
    DateTime _serverBeginDatetime;
    std::int32_t _serverBeginTickCount = 0;
    int _timeType = 0;
    bool kbservertimegeted = false;
    DateTime _kbserverBeginDatetime;
    std::int32_t _kbserverBeginTickCount = 0;

private:
    static DateTime Moved(const DateTime& anchor, std::int32_t anchorTick, const char* errorText);

    static inline engine::Handle<FunManager> _instance;
};
