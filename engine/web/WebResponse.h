#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine {

// A reply made in memory by a responder of WebRequests (tests, play tests, tools): it finishes
// its request as a transfer with that status, headers and body would. `failure` other than
// Success stands for a transport failure (ConnectionError, Timeout...): the request ends with it
// and an empty body, whatever else is set.
struct WebResponse {
    long code = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    WebResult failure = WebResult::Success;
};

}  // namespace engine
