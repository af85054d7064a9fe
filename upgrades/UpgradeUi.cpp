#include "upgrades/UpgradeUi.h"

#include <fmt/format.h>

std::string UpgradeUi::General(float value) { return fmt::format("{:.7g}", value); }

std::string UpgradeUi::OneDecimal(float value) { return fmt::format("{:.1f}", value); }
