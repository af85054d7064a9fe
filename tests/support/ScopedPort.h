#pragma once

#include "data/Port.h"

namespace test {

// Binds a recording fake to a port for one scope and puts back whatever was bound before.
template <class P>
class ScopedPort {
public:
    explicit ScopedPort(P& fake) : previous_(CurrentPortTable().Peek(Port<P>::Index())) {
        Port<P>::BindPlain(fake);
    }
    ~ScopedPort() { CurrentPortTable().Restore(Port<P>::Index(), previous_); }
    ScopedPort(const ScopedPort&) = delete;
    ScopedPort& operator=(const ScopedPort&) = delete;

private:
    PortTable::Binding previous_;
};

}  // namespace test
