#pragma once

// The analytics reports the records send (receiver: the analytics bridge, services/TAManager,
// which hands them to the event catalogue). Unbound, nothing is reported.
class AnalyticsPort {
public:
    virtual ~AnalyticsPort() = default;
    // The periodic game-data report (every _reportWaitTime seconds of play).
    virtual void ReportGameData() {}
    // The once-only user properties, after the player records were updated at start.
    virtual void ReportUserPropertiesOnce() {}
};
