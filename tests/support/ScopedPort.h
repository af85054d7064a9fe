#pragma once

#include "data/Port.h"

namespace test {

// Pins a recording fake over a port for one scope and puts back the pin it replaced. The fake
// answers however the real receivers bind and leave meanwhile (a boot that loads the screens
// binds them under it, a restart of the run unbinds them); test::PortRelay reaches the one
// underneath.
template <class P>
class ScopedPort {
public:
    explicit ScopedPort(P& fake) : previous_(CurrentPortTable().Pin(Port<P>::Index(), &fake)) {}
    ~ScopedPort() { CurrentPortTable().Pin(Port<P>::Index(), previous_); }
    ScopedPort(const ScopedPort&) = delete;
    ScopedPort& operator=(const ScopedPort&) = delete;

private:
    void* previous_;
};

}  // namespace test
