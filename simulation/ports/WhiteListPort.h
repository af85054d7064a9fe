#pragma once

// The developer device list (WhiteList, to come), checked first when the restaurant is set up.
class WhiteListPort {
public:
    virtual ~WhiteListPort() = default;

    virtual void WhiteListCheck() {}
};
