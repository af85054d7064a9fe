#pragma once

namespace engine {

// The graphics quality level (0 is the lowest). Headless, it is only a setting others read.
class QualitySettings {
public:
    static int GetQualityLevel();
    // Negative levels are refused with an error log.
    static void SetQualityLevel(int level);
};

}  // namespace engine
