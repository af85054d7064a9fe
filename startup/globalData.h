#pragma once

#include <string>

// The build's fixed values: addresses and request paths of the game server.
class globalData {
public:
    // Base address (scheme, host and port) of the game server; a setting of the build. The
    // remote configuration's webUrl replaces it when that is not empty.
    static inline std::string _webUrl = RESTAURANT_GAME_SERVER_URL;
    // Path of the upload request.
    static constexpr const char* webGameDB = "/api/db";
};
