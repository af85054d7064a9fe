/*
 * Parses a comma-separated setting into two eCPM floors and a date held in the current run's
 * state, then tells whether an advert's eCPM reaches the floor of its kind. Reads and writes go
 * through Gate(), which fills in a missing date first, so the code after it may dereference
 * openTime without a test.
 */
#include "services/ECMP_KEY.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/DB.h"
#include "data/RunState.h"

namespace {

RunState::EcpmGate& Gate() {
    RunState::EcpmGate& gate = RunState::Current().ecpmGate;
    if (!gate.openTime) gate.openTime = DateTime::Now();
    return gate;
}

// A floor as a plain decimal number; 0 for anything else, NaN and infinities included.
float Floor(std::string_view text) {
    const float value = CFunc::ParseFloat(text).value_or(0.0f);
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void ECMP_KEY::init(std::string_view ecpm_config) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = ecpm_config.find(',', start);
        parts.push_back(
            ecpm_config.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // An empty setting still gives one part and "1,2," gives three with the last one empty, so the
    // count is checked before anything in the gate is written.
    if (parts.size() != 3) return;
    RunState::EcpmGate& gate = Gate();
    gate.cpecpm = Floor(parts[0]);
    gate.jlecpm = Floor(parts[1]);
    gate.openTime = DateTime::Parse(parts[2]).value_or(Fun::GetServerDate());
    gate.isinit = gate.cpecpm > 0.0f && gate.jlecpm > 0.0f;
}

bool ECMP_KEY::checkEcpm(AdsTypeEnum type, float ecpm) {
    const RunState::EcpmGate& gate = Gate();
    if (!gate.isinit || DB::inst() == nullptr || !DB::inst()->user) return false;
    // Strictly later: a player registered at exactly openTime does not pass.
    if (!(DB::inst()->user->regtime() > *gate.openTime)) return false;
    switch (type) {
        case AdsTypeEnum::Reward: return ecpm >= gate.jlecpm;
        case AdsTypeEnum::Interstitial: return ecpm >= gate.cpecpm;
        case AdsTypeEnum::Banner: return false;
    }
    return false;
}

bool ECMP_KEY::isinit() { return Gate().isinit; }
float ECMP_KEY::cpecpm() { return Gate().cpecpm; }
float ECMP_KEY::jlecpm() { return Gate().jlecpm; }
DateTime ECMP_KEY::openTime() { return *Gate().openTime; }
