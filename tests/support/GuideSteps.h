#pragma once

#include <string>
#include <vector>

namespace test {

// The steps of the "Guide_Complete" analytics events sent so far (the native call log), oldest
// first; the analytics bridge (TAManager) must exist for any to be sent.
std::vector<std::string> GuideStepsSent();

}  // namespace test
