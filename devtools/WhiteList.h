#pragma once

#include "core/LMonoSingleton.h"
#include "simulation/ports/WhiteListPort.h"

// The developer device list: once per start, first thing of the restaurant set-up, a device whose
// identifier (the analytics bridge's) is in the remote configuration's `uid` list gets the
// settings screen's video-tool button, which opens the video tool. The comparison is exact and
// case-sensitive; an empty identifier is never listed.
class WhiteList : public LMonoSingleton<WhiteList>, public WhiteListPort {
public:
    bool InWhiteList = false;

    void Awake() override;
    void OnDestroy() override;

    // ---- WhiteListPort ----
    void WhiteListCheck() override;

    void VideoToolInit();
    void OpenVideoToolPanel();

    // Whether the id is one of the listed ones.
    static bool Listed(const std::string& deviceId);

private:
    int openListener_ = 0;
};
