/*
 * Keeps one process-wide quality level, starting at 1; a refused level leaves the old one in
 * place, and there is no upper limit.
 */
#include "engine/system/QualitySettings.h"

#include <string>

#include "engine/system/Log.h"

namespace engine {

namespace {
int level_ = 1;
}

int QualitySettings::GetQualityLevel() { return level_; }

void QualitySettings::SetQualityLevel(int level) {
    if (level < 0) {
        Log::Error("QualitySettings: refusing the negative level " + std::to_string(level));
        return;
    }
    level_ = level;
}

}  // namespace engine
